// The chart on the printer's page: the screen's drawing steps on a work area laid out in
// centimetres, with the marker readings written below it.

#include "chart/Chart2D.h"

#include "platform/Format.h"
#include "platform/Printer.h"
#include "platform/Rounding.h"

#include <string>

namespace {

constexpr double kMarginCm = 2.0;
constexpr double kLineStepCm = 0.5;
constexpr double kFirstLineLandscapeCm = 17.5;
constexpr double kFirstLinePortraitCm = 26.0;
constexpr double kScreenDotsPerInch = 96.0;

// A cursor's pixel carried from one work area to another in proportion.
int Carried(int position, int oldOrigin, int oldSize, int newOrigin, int newSize) {
  if (oldSize == 0) return newOrigin;
  return Round(static_cast<double>(position - oldOrigin) * newSize / oldSize) + newOrigin;
}

} // namespace

void TChart2D::Print() {
  TPrinter& printer = Printer();
  const double firstLine =
      printer.Orientation() == TPrinterOrientation::poLandscape ? kFirstLineLandscapeCm : kFirstLinePortraitCm;
  CoefX = printer.ResolutionX() / kScreenDotsPerInch;
  CoefY = printer.ResolutionY() / kScreenDotsPerInch;
  TCanvas& paper = printer.Canvas();
  // point sizes print at their true size
  paper.Font.PixelsPerInch = printer.ResolutionY();
  MyCanvas = &paper;
  bOnPaper = true;
  SaveScreenLayout();
  // The screen comes back even when a drawing step fails; the error still goes on.
  struct TScreenBack {
    TChart2D& Chart;
    bool Done = false;
    ~TScreenBack() {
      if (Done) return;
      Chart.RestoreScreenLayout();
      Chart.MyCanvas = &Chart.MyBitmap->Canvas();
      Chart.bOnPaper = false;
    }
  } back{*this};

  LayOutPage();
  Paint2D();
  DrawCursors(paper);
  DrawCursorTexts(paper, firstLine);
  DrawPageNotes(paper, firstLine);

  RestoreScreenLayout();
  MyCanvas = &MyBitmap->Canvas();
  bOnPaper = false;
  back.Done = true;
  Paint();
}

void TChart2D::SaveScreenLayout() {
  const TAppearance& a = *MyAppearance;
  const TRules& r = *MyRules;
  CHART2D_TSave& save = AuxData;
  const auto n = static_cast<std::size_t>(MyCursorNumber);
  save.CurPos.assign(n, 0);
  save.CurVal.assign(n, {});
  save.nOriginX = a.WorkOrigin.X;
  save.nOriginY = a.WorkOrigin.Y;
  save.nWorkWidth = a.WorkWidth;
  save.nWorkHeight = a.WorkHeight;
  save.nRulesSecondHeight = r.Second.Height;
  save.nRulesPrincipalHeight = r.Principal.Height;
  save.nRulesSecondWidth = r.Second.Width;
  save.nRulesPrincipalWidth = r.Principal.Width;
  for (std::size_t i = 0; i < n && i < aCursor.size(); ++i) {
    const TUCursor& c = *aCursor[i];
    if (!c.Active()) continue;
    save.CurPos[i] = c.Position();
    save.CurVal[i] = {c.Value(), c.SubValue()};
  }
  save.PointArea = MySignal->PointArea;
}

void TChart2D::LayOutPage() {
  TAppearance& a = *MyAppearance;
  TRules& r = *MyRules;
  const TPrinter& printer = Printer();
  const CHART2D_TSave& save = AuxData;
  a.WorkOrigin.X = CmToPixelsX(kMarginCm);
  a.WorkOrigin.Y = CmToPixelsY(kMarginCm);
  a.WorkWidth = printer.PageWidth() - 2 * a.WorkOrigin.X - CmToPixelsX(a.RightBlankLane());
  // the bottom margin is measured horizontally, as the page has always been laid out
  a.WorkHeight = printer.PageHeight() - 2 * a.WorkOrigin.X - CmToPixelsX(2.0);
  r.Second.Height = Round(r.Second.Height * CoefY);
  r.Principal.Height = Round(r.Principal.Height * CoefY);
  r.Second.Width = Round(r.Second.Width * CoefX);
  r.Principal.Width = Round(r.Principal.Width * CoefX);
  for (std::size_t i = 0; i < save.CurPos.size() && i < aCursor.size(); ++i) {
    TUCursor& c = *aCursor[i];
    if (!c.Active()) continue;
    if (c.Orientation() == VERTICAL)
      c.SetPosition(Carried(c.Position(), save.nOriginX, save.nWorkWidth, a.WorkOrigin.X, a.WorkWidth));
    else
      c.SetPosition(Carried(c.Position(), save.nOriginY, save.nWorkHeight, a.WorkOrigin.Y, a.WorkHeight));
  }
  MySignal->PointArea = Round(MySignal->PointArea * CoefX);
}

// One line per active cursor, numbered by its place among the cursors, with the reading
// shown on screen.
void TChart2D::DrawCursorTexts(TCanvas& paper, double firstLineCm) {
  const TAppearance& a = *MyAppearance;
  const TRules& r = *MyRules;
  const CHART2D_TSave& save = AuxData;
  for (int i = 0; i < MyCursorNumber && static_cast<std::size_t>(i) < aCursor.size(); ++i) {
    const TUCursor& c = *aCursor[static_cast<std::size_t>(i)];
    if (!c.Active()) continue;
    const CHART2D_TCurVal& v = save.CurVal[static_cast<std::size_t>(i)];
    int y = CmToPixelsY(firstLineCm + kLineStepCm * i);
    const bool vertical = c.Orientation() == VERTICAL;
    std::string text;
    if (bOverview) {
      y = save.nWorkHeight == 0 ? y : Round(static_cast<double>(y) * a.WorkHeight / save.nWorkHeight);
      text = (vertical ? c.CursorXText() : c.CursorYText()) + IntToStr(i + 1) + ": " +
             FloatToStrF(v.Value, TFloatFormat::ffFixed, 10, vertical ? r.DigitsX() : r.DigitsY());
    } else if (vertical) {
      text = c.CursorXText() + IntToStr(i + 1) + ": " + FloatToStrF(v.Value, r.FloatFormatX(), 2, r.DigitsX());
    } else {
      text = c.CursorYText() + IntToStr(i - 1) + ": " + FloatToStrF(v.Value, r.FloatFormatY(), 2, r.DigitsY());
    }
    paper.TextOut(a.WorkOrigin.X, y, text);
    if (!vertical && MyTriAxisEnabled)
      paper.TextOut(CmToPixelsX(kMarginCm + 2.0), y,
                    c.CursorY2Text() + IntToStr(i - 1) + ": " +
                        FloatToStrF(v.SubValue, TFloatFormat::ffFixed, 10, r.YbDigits));
  }
}

void TChart2D::RestoreScreenLayout() {
  TAppearance& a = *MyAppearance;
  TRules& r = *MyRules;
  CHART2D_TSave& save = AuxData;
  a.WorkOrigin.X = save.nOriginX;
  a.WorkOrigin.Y = save.nOriginY;
  a.WorkWidth = save.nWorkWidth;
  a.WorkHeight = save.nWorkHeight;
  r.Second.Height = save.nRulesSecondHeight;
  r.Principal.Height = save.nRulesPrincipalHeight;
  r.Second.Width = save.nRulesSecondWidth;
  r.Principal.Width = save.nRulesPrincipalWidth;
  ComputeRatios();
  for (std::size_t i = 0; i < save.CurPos.size() && i < aCursor.size(); ++i)
    if (aCursor[i]->Active()) aCursor[i]->SetPosition(save.CurPos[i]);
  save.CurPos.clear();
  MySignal->PointArea = save.PointArea;
}
