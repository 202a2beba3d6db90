#pragma once

#include "chart/Chart2D.h"
#include "support/SavePng.h"
#include "support/WidgetApp.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

// A chart whose control size gives a work area of 730 x 201 pixels at (40, 25), with the
// window X 0 ... 10, Y and Y2 0 ... 100, no curve shown, no grid and no rules until a test asks.
class PaintFixture : public ::testing::Test {
protected:
  using Pixels = std::set<std::pair<int, int>>;

  static constexpr int kLeft = 40, kTop = 25, kWidth = 730, kHeight = 201;
  static constexpr int kBottom = kTop + kHeight; // the bottom line
  static constexpr TColor kCurve0 = 200, kCurve1 = 51200;

  void SetUp() override {
    EnsureWidgetApp();
    Chart = std::make_unique<TChart2D>();
    Chart->resize(kLeft + kWidth + 15, kTop + kHeight + 50);
    TSignal& s = Signal();
    s.SetNbCrv(2);
    s.SetCurveState(0, false);
    s.SetNbPts(2);
    s.SetWidth(10);
    s.SetHeight(100);
    s.SetHeight2(100);
    s.Color[0] = kCurve0;
    s.Color[1] = kCurve1;
    Chart->Rules().SetVisible(false);
  }

  TSignal& Signal() { return Chart->Signal(); }

  // Replaces curve c's points; every curve gets as many points as the list has.
  void Points(int c, const std::vector<std::pair<double, double>>& xy) {
    TSignal& s = Signal();
    if (s.NbPts() != static_cast<int>(xy.size())) s.SetNbPts(static_cast<int>(xy.size()));
    for (std::size_t i = 0; i < xy.size(); ++i) {
      s.SetXData(c, static_cast<int>(i), xy[i].first);
      s.SetYData(c, static_cast<int>(i), xy[i].second);
    }
  }

  void Show(int c) { Signal().SetCurveState(c, true); }

  // The static picture after a full redraw, kept as PNG for people to look at.
  const TBitmap& Draw(const std::string& picture = {}) {
    Chart->Paint2D();
    if (!picture.empty()) SavePng(Chart->MyBitmap->Image(), picture);
    return *Chart->MyBitmap;
  }

  TColor At(int x, int y) const { return Chart->MyBitmap->Pixel(x, y); }

  // Columns x (or rows y) of one line or row of the picture holding the colour.
  std::vector<int> ColumnsOf(TColor c, int y, int from, int to) const {
    std::vector<int> hits;
    for (int x = from; x < to; ++x)
      if (At(x, y) == c) hits.push_back(x);
    return hits;
  }
  std::vector<int> RowsOf(TColor c, int x, int from, int to) const {
    std::vector<int> hits;
    for (int y = from; y < to; ++y)
      if (At(x, y) == c) hits.push_back(y);
    return hits;
  }

  // Every pixel of the picture in the colour.
  Pixels PixelsOf(TColor c) const {
    Pixels p;
    for (int y = 0; y < Chart->MyBitmap->Height(); ++y)
      for (int x = 0; x < Chart->MyBitmap->Width(); ++x)
        if (At(x, y) == c) p.insert({x, y});
    return p;
  }

  std::unique_ptr<TChart2D> Chart;
};
