/*
 * Checks how a chart cursor turns a pixel position into axis readings and back, on the fixture's
 * layout. A vertical cursor reads X from its column, and a horizontal one reads Y and Y2 from its
 * row. Each setter clamps to the work area or to the view window and stores its reading, and that
 * reading stays as stored until SetPosition computes it again. The cases trace the numbers through
 * the ratios, through logarithmic axes, through a work area one pixel across and through NaN
 * input.
 */
#include "ChartFixture.h"

#include <cmath>
#include <limits>

namespace {

// Work area at (40, 25) of 201 x 101 pixels, view X 0 to 10, Y 0 to 100, Y2 0 to 50,
// third axis on: RatioX 20, RatioY 1, RatioY2 2.
class CursorTest : public ChartFixture {
protected:
  // The third axis goes on before Layout, so the layout is done with it on, as the Y2 cases need.
  void SetUp() override {
    ChartFixture::SetUp();
    Chart->SetTriAxisEnabled(true);
    Layout(201, 101, 10, 100, 50);
  }

  TUCursor& Vertical() { return Cursor(0); }
  // Cursor 2 is turned horizontal on every call; Vertical() instead relies on cursor 0's own
  // orientation.
  TUCursor& Horizontal() {
    Cursor(2).SetOrientation(HORIZONTAL);
    return Cursor(2);
  }
};

// Each ratio is pixels per unit over the work area's intervals: 200 / 10 = 20 for X, 100 / 100 = 1
// for Y and 100 / 50 = 2 for Y2.
TEST_F(CursorTest, TheScalesOfTheCases) {
  const TSignal& s = Chart->Signal();
  EXPECT_DOUBLE_EQ(s.RatioX, 20);
  EXPECT_DOUBLE_EQ(s.RatioY, 1);
  EXPECT_DOUBLE_EQ(s.RatioY2, 2);
}

TEST_F(CursorTest, VerticalPositionIsLimitedToTheWorkAreaAndReadsX) {
  const struct {
    int set, position;
    double value;
  } cases[] = {{10, 40, 0}, {300, 240, 10}, {145, 145, 5.25}, {240, 240, 10}, {241, 240, 10}, {39, 40, 0}};
  for (const auto& c : cases) {
    Vertical().SetPosition(c.set);
    EXPECT_EQ(Vertical().Position(), c.position) << c.set;
    EXPECT_DOUBLE_EQ(Vertical().Value(), c.value) << c.set;
  }
}

TEST_F(CursorTest, VerticalValueIsLimitedToTheWindowAndRoundsHalvesToEven) {
  const struct {
    double set, value;
    int position;
  } cases[] = {{5.25, 5.25, 145}, {0.125, 0.125, 42}, {0.375, 0.375, 48}, {12, 10, 240}, {-1, 0, 40}};
  for (const auto& c : cases) {
    Vertical().SetValue(c.set);
    EXPECT_DOUBLE_EQ(Vertical().Value(), c.value) << c.set;
    EXPECT_EQ(Vertical().Position(), c.position) << c.set;
  }
}

TEST_F(CursorTest, HorizontalPositionReadsBothScales) {
  const struct {
    int set, position;
    double value, subValue;
  } cases[] = {{75, 75, 50, 25}, {0, 25, 100, 50}, {500, 125, 0, 0}, {105, 105, 20, 10}};
  for (const auto& c : cases) {
    Horizontal().SetPosition(c.set);
    EXPECT_EQ(Horizontal().Position(), c.position) << c.set;
    EXPECT_DOUBLE_EQ(Horizontal().Value(), c.value) << c.set;
    EXPECT_DOUBLE_EQ(Horizontal().SubValue(), c.subValue) << c.set;
  }
}

TEST_F(CursorTest, HorizontalValueAndSubValueEachMoveThePositionAndLeaveTheOtherReading) {
  TUCursor& h = Horizontal();
  h.SetPosition(125); // Value 0, SubValue 0
  // Setting a value moves the row, here to 125 - 50 = 75, but leaves the other stored reading
  // alone, so SubValue still reads 0 although row 75 stands for 25.
  h.SetValue(50);
  EXPECT_EQ(h.Position(), 75);
  EXPECT_DOUBLE_EQ(h.SubValue(), 0);

  h.SetSubValue(10);
  // 125 - 2 × 10 = 105, while Value keeps its stored 50.
  EXPECT_EQ(h.Position(), 105);
  EXPECT_DOUBLE_EQ(h.Value(), 50);
  EXPECT_DOUBLE_EQ(h.SubValue(), 10);
  // What every repaint does to the cursors.
  h.SetPosition(h.Position());
  // Computing again from row 105 replaces the stale 50 with 100 - 80 = 20.
  EXPECT_DOUBLE_EQ(h.Value(), 20);
  EXPECT_DOUBLE_EQ(h.SubValue(), 10);

  h.SetSubValue(80); // limited to the Y2 window
  EXPECT_DOUBLE_EQ(h.SubValue(), 50);
  // 125 - 2 × 50 = 25, the top row.
  EXPECT_EQ(h.Position(), 25);
  h.SetValue(-3);
  EXPECT_DOUBLE_EQ(h.Value(), 0);
  EXPECT_EQ(h.Position(), 125);
}

TEST_F(CursorTest, SubValueOfAVerticalCursorChangesNothing) {
  Vertical().SetPosition(145);
  Vertical().SetSubValue(3);
  // A vertical cursor has no second scale, so SetSubValue neither moves it nor stores the 3.
  EXPECT_EQ(Vertical().Position(), 145);
  EXPECT_DOUBLE_EQ(Vertical().Value(), 5.25);
  EXPECT_DOUBLE_EQ(Vertical().SubValue(), 0);
}

TEST_F(CursorTest, AfterAZoomTheCursorKeepsItsPixelAndItsValueFollows) {
  Vertical().SetValue(5);
  // 40 + 20 × 5 = 140.
  EXPECT_EQ(Vertical().Position(), 140);
  Layout(201, 101, 5, 100, 50); // view X 0 to 5
  // The new layout doubles RatioX to 200 / 5 = 40 but keeps the stored value. Only the SetPosition
  // below reads 140 again, as (140 - 40) / 40 = 2.5.
  EXPECT_DOUBLE_EQ(Vertical().Value(), 5);
  Vertical().SetPosition(Vertical().Position());
  EXPECT_EQ(Vertical().Position(), 140);
  EXPECT_DOUBLE_EQ(Vertical().Value(), 2.5);
}

TEST_F(CursorTest, LogarithmicAxesReadTenToThePower) {
  Chart->SetAxisXMode(LOGARITMIC);
  Chart->SetAxisYMode(LOGARITMIC);
  // Layout runs again after the mode change, so the ratios are set with the logarithmic axes on.
  Layout(201, 101, 10, 100, 50); // the same scales over logarithmic units
  Vertical().SetPosition(145);
  // Column 145 is 5.25 units as on a linear axis, and the reading is ten to that power.
  EXPECT_DOUBLE_EQ(Vertical().Value(), std::pow(10.0, 5.25));
  Horizontal().SetPosition(75);
  EXPECT_DOUBLE_EQ(Horizontal().Value(), std::pow(10.0, 50));
  EXPECT_DOUBLE_EQ(Horizontal().SubValue(), std::pow(10.0, 25));
}

TEST_F(CursorTest, LogarithmicValuesAreLimitedInTheWindowsUnits) {
  Chart->SetAxisXMode(LOGARITMIC);
  // RatioX becomes 200 / 2 = 100 pixels per decade.
  Layout(201, 101, 2, 100, 50); // decades 0 to 2, 100 pixels each
  const struct {
    double set, value;
    int position;
  } cases[] = {{10, 10, 140}, {100, 100, 240}, {1e6, 100, 240}, {0.5, 1, 40}, {0, 1, 40}, {-4, 1, 40}};
  for (const auto& c : cases) {
    Vertical().SetValue(c.set);
    EXPECT_DOUBLE_EQ(Vertical().Value(), c.value) << c.set;
    EXPECT_EQ(Vertical().Position(), c.position) << c.set;
    Vertical().SetPosition(Vertical().Position());
    EXPECT_DOUBLE_EQ(Vertical().Value(), c.value) << c.set; // the Position rule reads it back
  }
}

TEST_F(CursorTest, AWorkAreaOnePixelAcrossReadsTheWindowStart) {
  Layout(1, 1, 10, 100, 50);
  // With a single pixel there are no intervals, so both ratios are 0; the cursor is held at the
  // work area's first pixel and reads the window start.
  EXPECT_EQ(Chart->Signal().RatioX, 0);
  EXPECT_EQ(Chart->Signal().RatioY, 0);
  Vertical().SetPosition(300);
  EXPECT_EQ(Vertical().Position(), 40);
  EXPECT_EQ(Vertical().Value(), 0);
  // Setting the offsets directly on the zoom shows that the reading is the offset itself, 7 and 3,
  // and not a fixed 0.
  Chart->Zoom().OffsetY = 7;
  Chart->Zoom().OffsetY2 = 3;
  Horizontal().SetPosition(0);
  EXPECT_EQ(Horizontal().Position(), 25);
  EXPECT_EQ(Horizontal().Value(), 7);
  EXPECT_EQ(Horizontal().SubValue(), 3);
}

TEST_F(CursorTest, NotANumberGoesToTheWindowStart) {
  Vertical().SetValue(std::numeric_limits<double>::quiet_NaN());
  // The NaN ends at position 40 and reads 0, the same as a value clamped to the window start.
  EXPECT_EQ(Vertical().Position(), 40);
  EXPECT_DOUBLE_EQ(Vertical().Value(), 0);
}

TEST_F(CursorTest, OtherSettingsOnlyStore) {
  TUCursor& c = Vertical();
  c.SetPosition(145);
  // Turning cursor 0 horizontal only stores the orientation; position 145 and value 5.25 stay as
  // they were computed for a vertical cursor.
  c.SetOrientation(HORIZONTAL);
  c.SetActive(true);
  c.SetColor(clRed);
  c.SetStyle(psDash);
  c.SetThickness(3);
  EXPECT_EQ(c.Position(), 145);
  EXPECT_DOUBLE_EQ(c.Value(), 5.25);
  EXPECT_EQ(c.Orientation(), HORIZONTAL);
  EXPECT_TRUE(c.Active());
  EXPECT_EQ(c.Color(), clRed);
  EXPECT_EQ(c.Style(), psDash);
  EXPECT_EQ(c.Thickness(), 3);
}

} // namespace
