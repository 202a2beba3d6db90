/*
 * Test base that builds a fresh TChart2D for each test, after making sure a widget application
 * exists; Layout sets the work area and the view window on all three axes.
 */
#pragma once

#include "chart/Chart2D.h"
#include "support/WidgetApp.h"

#include <gtest/gtest.h>

#include <memory>

// A chart with a fixed work area and view window, its scales computed.
class ChartFixture : public ::testing::Test {
protected:
  void SetUp() override {
    EnsureWidgetApp();
    Chart = std::make_unique<TChart2D>();
  }

  void Layout(int workWidth, int workHeight, double width, double height, double height2 = 0) {
    TAppearance& a = Chart->Appearance();
    a.WorkWidth = workWidth;
    a.WorkHeight = workHeight;
    TZoom& z = Chart->Zoom();
    z.OffsetX = z.OffsetY = z.OffsetY2 = 0;
    z.Width = width;
    z.Height = height;
    z.Height2 = height2;
    // The ratios are recomputed here, so they reflect the new sizes and not the previous ones.
    Chart->ComputeRatios();
  }

  TUCursor& Cursor(int i) { return *Chart->aCursor[static_cast<std::size_t>(i)]; }

  std::unique_ptr<TChart2D> Chart;
};
