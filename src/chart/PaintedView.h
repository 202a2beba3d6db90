#pragma once

#include "chart/Chart2D.h"

#include <string>
#include <vector>

// Everything a picture of the chart is drawn from but the curves' columns, as it was at the last
// picture: while it stays the same, a refresh draws again only the columns whose curve changed.
struct TPaintedView {
  struct TCursorKey {
    bool Active;
    TOrientation Orientation;
    int Position;
    TColor Color;
    TPenStyle Style;
    int Thickness;
    std::string Caption;
    bool operator==(const TCursorKey&) const = default;
  };
  TPaintedView(int width, int height, const TAppearance& a, const TGrid& g, const TRules& r)
      : Width(width), Height(height), Appearance(a), Grid(g), Rules(r) {}

  int Width = 0, Height = 0;
  TAppearance Appearance;
  TGrid Grid;
  TRules Rules;
  double ZoomOffsetX = 0, ZoomWidth = 0, ZoomOffsetY = 0, ZoomHeight = 0, ZoomOffsetY2 = 0, ZoomHeight2 = 0;
  double RatioX = 0, RatioY = 0, RatioY2 = 0;
  std::vector<int> Active;
  std::vector<TColor> Color;
  std::vector<int> Thickness;
  std::vector<TPointForm> PointForm;
  TLinkMode Link = NOT_LINKED;
  int PointArea = 0;
  bool TriAxis = false;
  std::vector<bool> OnY2;
  bool OffFrame = false;
  CHART2D_TAxisMode AxisX = LINEAR, AxisY = LINEAR;
  double OffsetX = 0, OffsetY = 0;
  // the shown picture's own drawing
  int CursorNumber = 0;
  std::vector<TCursorKey> Cursors;
  std::vector<TChart2D::TLegendEntry> Legend;
  TRect LegendRect;
  bool operator==(const TPaintedView&) const = default;
};
