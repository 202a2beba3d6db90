#pragma once

// The main chart as the window sets it up and shows an opened run, for the window and for
// work done without it (the command line, the Open fuzz target), so that both draw and
// write the same.

#include "files/OpenSaveExport.h"

#include <functional>
#include <string>

class TChart2D;
class TSignal;

// The chart's size in a window at its smallest (800 x 600), where the tests look at it too.
inline constexpr int MainChartWidth = 785;
inline constexpr int MainChartHeight = 453;

// What the window's constructor gives its chart: the legend of the curve table, curves kept
// off the frame, the markers' names and the second level marker's colour.
void DressMainChart(TChart2D& chart);
// The start-up's own set-up: the curves of the curve table with their colours and axes, the
// unit texts, the four markers and the digits. The window refreshes after it.
void InitMainChart(TChart2D& chart);
// Every curve's X data: sample i at i × TimeStep.
void WriteSampleTimes(TSignal& signal);

// A chart without the window, started as the window starts its own: the stored settings,
// DressMainChart, the size, the start-up's empty run, InitMainChart and the first picture.
void StartMainChart(TChart2D& chart, int width = MainChartWidth, int height = MainChartHeight);
// What Open runs after it has read a file into such a chart: the sample times, then the
// refresh that the window's display of a new total time makes.
TOpenActions MainChartOpenActions(TChart2D& chart, std::function<void(const std::string&)> opened = {});

// The chart's printed page on the program's printer, set up already: the job's title, the
// page, and no page at all when a drawing step fails.
void PrintChartPage(TChart2D& chart);
