#pragma once

#include "platform/Canvas.h"
#include "platform/Colors.h"

class TChart2D;

// Layout of the chart and its two background fills. Setting a property only stores it;
// the host calls Paint2D when it wants the change shown.
class TAppearance {
public:
  explicit TAppearance(TChart2D* AOwner);

  TColor BackgroundColor() const { return clBackground; }
  void SetBackgroundColor(TColor v) { clBackground = v; }
  TBrushStyle BackgroundStyle() const { return stBackground; }
  void SetBackgroundStyle(TBrushStyle v) { stBackground = v; }
  TColor GraphBackgroundColor() const { return clGraphBackground; }
  void SetGraphBackgroundColor(TColor v) { clGraphBackground = v; }
  TBrushStyle GraphBackgroundStyle() const { return stGraphBackground; }
  void SetGraphBackgroundStyle(TBrushStyle v) { stGraphBackground = v; }
  int WorkXOrigin() const { return WorkOrigin.X; }
  void SetWorkXOrigin(int v) { WorkOrigin.X = v; }
  int WorkYOrigin() const { return WorkOrigin.Y; }
  void SetWorkYOrigin(int v) { WorkOrigin.Y = v; }
  int RightLane() const { return XRightLane; }
  void SetRightLane(int v) { XRightLane = v; }
  int BottomLane() const { return YBottomLane; }
  void SetBottomLane(int v) { YBottomLane = v; }
  float RightBlankLane() const { return RightBlankLaneWidth; }
  void SetRightBlankLane(float v) { RightBlankLaneWidth = v; }

  TChart2D* FOwner;
  TColor clBackground = clSilver;
  TBrushStyle stBackground = bsSolid;
  TColor clGraphBackground = clWhite;
  TBrushStyle stGraphBackground = bsSolid;
  int XOrigin = 0, YOrigin = 0; // where the pictures go on the control
  TPoint WorkOrigin{40, 25};
  int WorkWidth = 0, WorkHeight = 0;
  int XRightLane = 15;
  int YBottomLane = 50;
  float RightBlankLaneWidth = 0; // centimetres, on paper only
  bool operator==(const TAppearance&) const = default;
};
