#pragma once

#include "platform/Canvas.h"
#include "platform/Colors.h"

#include <cstdint>

class TSignal;

// Zoom rectangle settings and the window of the data shown in the work area.
class TZoom {
public:
  TColor BrushColor() const { return clBrush; }
  void SetBrushColor(TColor v) { clBrush = v; }
  TBrushStyle BrushStyle() const { return stBrush; }
  void SetBrushStyle(TBrushStyle v) { stBrush = v; }
  TColor BorderColor() const { return clBorder; }
  void SetBorderColor(TColor v) { clBorder = v; }
  TPenStyle BorderStyle() const { return stBorder; }
  void SetBorderStyle(TPenStyle v) { stBorder = v; }
  bool Active() const { return bActive; }
  void SetActive(bool v) { bActive = v; }
  double ZYMax() const { return FYMax; }
  void SetZYMax(double v) { FYMax = v; }
  double ZY2Max() const { return FY2Max; }
  void SetZY2Max(double v) { FY2Max = v; }
  double ZXMax() const { return FXMax; }
  void SetZXMax(double v) { FXMax = v; }

  // Keep the X window, and apply it again after the data's X extent changed. Neither
  // recomputes the scales or repaints.
  void StoreZoom();
  void RestoreZoom();

  // The store whose X extent StoreZoom and RestoreZoom read; a store built on this view sets it.
  const TSignal* FData = nullptr;
  TColor clBrush = 15658734;
  TBrushStyle stBrush = bsDiagCross;
  TColor clBorder = 255;
  TPenStyle stBorder = psDot;
  bool bActive = false;
  double FYMax = 0.001;
  double FY2Max = 0.001;
  double FXMax = 0.001;
  double dOldZoomOffset = 0, dOldZoomWidth = 0, dOldOffset = 0, dOldWidth = 0;
  TRect RectZoom;
  // How often the data's X extent was set: views kept from before belong to other data.
  unsigned XExtentSets = 0;
  // The window shown.
  double OffsetX = 0, OffsetY = 0, OffsetY2 = 0;
  double Width = 10, Height = 10, Height2 = 10;
};
