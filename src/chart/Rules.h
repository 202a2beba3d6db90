#pragma once

#include "platform/Canvas.h"
#include "platform/Colors.h"
#include "platform/Format.h"

#include <cstdint>
#include <string>

class TChart2D;

// Form positions; the caption placements carry one but nothing reads it.
enum TPosition : std::uint8_t { poDesigned, poDefault, poDefaultPosOnly, poDefaultSizeOnly, poScreenCenter };

struct TAxis {
  int Thickness = 1;
  TPenStyle Style = psSolid;
  TColor Color = clBlack;
  bool operator==(const TAxis&) const = default;
};

struct TStep {
  double X = 0;
  double Y = 0;
  bool operator==(const TStep&) const = default;
};

// Height is the tick length on the X axis, Width on the Y axes; Step is rewritten by every drawing.
struct TPrincipal {
  int Thickness = 1;
  TColor Color = clRed;
  int Height = 6;
  int Width = 6;
  TStep Step{10, 20};
  bool operator==(const TPrincipal&) const = default;
};

struct TSecond {
  int Thickness = 1;
  TColor Color = clBlue;
  int Height = 3;
  int Width = 3;
  TStep Step{2, 4};
  bool operator==(const TSecond&) const = default;
};

struct TText {
  int HStep = 1, VStep = 1; // a value text every HStep (VStep) principal ticks
  int HSize = 5, VSize = 5; // font sizes of the value texts
  int HUnitWidth = 1, VUnitHeight = 10;
  TPosition HPosition = poDesigned, VPosition = poDesigned, VbPosition = poDesigned;
  bool operator==(const TText&) const = default;
};

// Axes, ticks, value texts and unit texts. Setting a property only stores it.
class TRules {
public:
  explicit TRules(TChart2D* AOwner);

  const std::string& HUnitText() const { return FHUnitText; }
  void SetHUnitText(const std::string& v) { FHUnitText = v; }
  const std::string& HDUnitText() const { return FHDUnitText; }
  void SetHDUnitText(const std::string& v) { FHDUnitText = v; }
  const std::string& VUnitText() const { return FVUnitText; }
  void SetVUnitText(const std::string& v) { FVUnitText = v; }
  const std::string& VbUnitText() const { return FVbUnitText; }
  void SetVbUnitText(const std::string& v) { FVbUnitText = v; }
  TColor AxisColor() const { return Axis.Color; }
  void SetAxisColor(TColor v) { Axis.Color = v; }
  TColor PrincipalColor() const { return Principal.Color; }
  void SetPrincipalColor(TColor v) { Principal.Color = v; }
  TColor SecondColor() const { return Second.Color; }
  void SetSecondColor(TColor v) { Second.Color = v; }
  int XPLine() const { return nNbXPLine; }
  void SetXPLine(int v) { nNbXPLine = v; }
  int YPLine() const { return nNbYPLine; }
  void SetYPLine(int v) { nNbYPLine = v; }
  int DigitsX() const { return XDigits; }
  void SetDigitsX(int v) { XDigits = v; }
  int DigitsY() const { return YDigits; }
  void SetDigitsY(int v) { YDigits = v; }
  TFloatFormat FloatFormatX() const { return XFloatFormat; }
  void SetFloatFormatX(TFloatFormat v) { XFloatFormat = v; }
  TFloatFormat FloatFormatY() const { return YFloatFormat; }
  void SetFloatFormatY(TFloatFormat v) { YFloatFormat = v; }
  bool Visible() const { return bVisible; }
  void SetVisible(bool v) { bVisible = v; }

  TChart2D* FOwner;
  std::string FHUnitText = "Unités X";
  std::string FHDUnitText;
  std::string FVUnitText = "Unités Y";
  std::string FVbUnitText = "Unités Yb";
  TAxis Axis;
  TPrincipal Principal;
  TSecond Second;
  TText Text;
  int nNbXPLine = 4, nNbYPLine = 4; // principal intervals wanted
  int nNbXSLine = 4, nNbYSLine = 4; // secondary intervals per principal one
  int nNbYbPLine = 4, nNbYbSLine = 4;
  int XDigits = 2, YDigits = 2;
  TFloatFormat XFloatFormat = TFloatFormat::ffGeneral;
  TFloatFormat YFloatFormat = TFloatFormat::ffGeneral;
  int YbDigits = 2;
  bool bVisible = true;
  bool operator==(const TRules&) const = default;
};
