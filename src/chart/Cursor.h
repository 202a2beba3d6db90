#pragma once

#include "platform/Canvas.h"
#include "platform/Colors.h"

#include <cstdint>
#include <string>

class TChart2D;

enum TOrientation : std::uint8_t { VERTICAL, HORIZONTAL };

// One marker line across the work area. It keeps its pixel position and the readings of
// that position, and converts between the two with its chart's work area, view and scales.
class TUCursor {
public:
  // The chart must already have its appearance, zoom and signal, and current scales.
  explicit TUCursor(TChart2D* AOwner);

  TOrientation Orientation() const { return MyOrientation; }
  void SetOrientation(TOrientation v) { MyOrientation = v; }
  int Position() const { return MyPosition; }
  void SetPosition(int p);
  double Value() const { return MyValue; }
  void SetValue(double x);
  double SubValue() const { return MySubValue; }
  void SetSubValue(double x);
  bool Active() const { return MyActive; }
  void SetActive(bool v) { MyActive = v; }
  TColor Color() const { return MyColor; }
  void SetColor(TColor v) { MyColor = v; }
  TPenStyle Style() const { return MyStyle; }
  void SetStyle(TPenStyle v) { MyStyle = v; }
  int Thickness() const { return MyThickness; }
  void SetThickness(int v) { MyThickness = v; }
  const std::string& CursorXText() const { return MyCursorXText; }
  void SetCursorXText(const std::string& v) { MyCursorXText = v; }
  const std::string& CursorYText() const { return MyCursorYText; }
  void SetCursorYText(const std::string& v) { MyCursorYText = v; }
  const std::string& CursorY2Text() const { return MyCursorY2Text; }
  void SetCursorY2Text(const std::string& v) { MyCursorY2Text = v; }
  // A short name written beside the line on the screen; none while empty.
  const std::string& Caption() const { return MyCaption; }
  void SetCaption(const std::string& v) { MyCaption = v; }

private:
  TChart2D* FOwner;
  TColor MyColor = clBlack;
  TPenStyle MyStyle = psDot;
  int MyThickness = 1;
  TOrientation MyOrientation = VERTICAL;
  int MyPosition = 0;
  double MyValue = 0;
  double MySubValue = 0;
  bool MyActive = false;
  std::string MyCursorXText = "X";
  std::string MyCursorYText = "Y";
  std::string MyCursorY2Text = "Y'";
  std::string MyCaption;
};
