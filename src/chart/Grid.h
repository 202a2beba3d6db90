#pragma once

#include "platform/Canvas.h"
#include "platform/Colors.h"

class TChart2D;

// Grid settings; the steps are those the grid drawing last used.
class TGrid {
public:
  explicit TGrid(TChart2D* AOwner);

  int Thickness() const { return nThickness; }
  void SetThickness(int v) { nThickness = v; }
  TColor PenColor() const { return clPenColor; }
  void SetPenColor(TColor v) { clPenColor = v; }
  TPenStyle PenStyle() const { return psPenStyle; }
  void SetPenStyle(TPenStyle v) { psPenStyle = v; }
  int LineXNumber() const { return nXLines; }
  void SetLineXNumber(int v) { nXLines = v; }
  int LineYNumber() const { return nYLines; }
  void SetLineYNumber(int v) { nYLines = v; }
  int LineY2Number() const { return nY2Lines; }
  void SetLineY2Number(int v) { nY2Lines = v; }
  bool Active() const { return bActive; }
  void SetActive(bool v) { bActive = v; }

  TChart2D* FOwner;
  int nThickness = 1;
  TColor clPenColor = clSilver;
  TPenStyle psPenStyle = psDot;
  int nXLines = 5, nYLines = 5;
  int nY2Lines = 5; // kept with the settings; the grid follows the left scale only
  bool bActive = false;
  double fStepX = 0, fStepY = 0, fStepY2 = 0;
  bool operator==(const TGrid&) const = default;
};
