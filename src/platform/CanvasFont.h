#pragma once

#include "platform/Canvas.h"

#include <QFont>
#include <QFontMetrics>

#include <optional>
#include <string>

// The chart measures and writes thousands of texts per redraw with a handful of fonts;
// the Qt font and its metrics are rebuilt only when the canvas font changes.
struct TCanvas::TFontCache {
  std::string Name;
  int Size = 0;
  bool Bold = false;
  int PixelsPerInch = 0;
  QFont Font;
  std::optional<QFontMetrics> Metrics;
};
