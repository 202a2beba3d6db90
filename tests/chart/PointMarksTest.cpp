/*
 * Checks the pixels each point form draws around a single point in curve 0's colour, and that
 * unlinked points draw strokes without marks. PointFormTest places the point (5, 50) at pixel
 * (404, 125): 40 + 5 × 72.9 = 404.5 across and 25 + (100 - 50) × 2 = 125 down. Mark draws that
 * point with the chosen form and collects the pixels of that colour.
 */
#include "PaintFixture.h"

#include <algorithm>
#include <string>

namespace {

// A single point at (404, 125) with marks of half size 4.
class PointFormTest : public PaintFixture {
protected:
  Pixels Mark(TPointForm form) {
    Points(0, {{5, 50}});
    Show(0);
    Signal().PointForm[0] = form;
    // The PNG name carries the form's numeric value.
    Draw(std::string("point_form_") + std::to_string(form));
    return PixelsOf(kCurve0);
  }
  static constexpr int x = 404, y = 125;
};

TEST_F(PointFormTest, TriangleNineWideWithItsApexFourRowsUp) {
  const Pixels p = Mark(TRIANGLE);
  int left = x, right = x, top = y, bottom = y;
  for (auto [px, py] : p) {
    left = std::min(left, px);
    right = std::max(right, px);
    top = std::min(top, py);
    bottom = std::max(bottom, py);
  }
  EXPECT_EQ(left, x - 4);
  EXPECT_EQ(right, x + 4);
  EXPECT_EQ(top, y - 4);
  EXPECT_EQ(bottom, y + 4);
  // The base row is full, and the apex row holds only the centre column.
  for (int i = x - 4; i <= x + 4; ++i) EXPECT_TRUE(p.count({i, y + 4})) << i;
  for (int i = x - 4; i <= x + 4; ++i) EXPECT_EQ(p.count({i, y - 4}), i == x ? 1u : 0u) << i;
  EXPECT_FALSE(p.count({x, y + 2})); // an outline
}

TEST_F(PointFormTest, CrossSquareCircleAndNone) {
  Pixels cross;
  for (int i = -4; i <= 4; ++i) cross.insert({x, y + i});
  for (int i = -4; i <= 3; ++i) cross.insert({x + i, y}); // the last end point is left out
  EXPECT_EQ(Mark(CROIX), cross);

  // The square's outline runs from x - 4 to x + 3 and from y - 4 to y + 3, eight pixels a side
  // with the far end left out, and the centre pixel is drawn as well.
  Pixels square{{x, y}};
  for (int i = -4; i <= 3; ++i) {
    square.insert({x + i, y - 4});
    square.insert({x + i, y + 3});
    square.insert({x - 4, y + i});
    square.insert({x + 3, y + i});
  }
  EXPECT_EQ(Mark(CARRE), square);

  // the circle fills the same box as the square, as an outline
  const Pixels circle = Mark(CERCLE);
  int left = x, right = x, top = y, bottom = y;
  for (auto [px, py] : circle) {
    left = std::min(left, px);
    right = std::max(right, px);
    top = std::min(top, py);
    bottom = std::max(bottom, py);
  }
  EXPECT_EQ(left, x - 4);
  EXPECT_EQ(right, x + 3);
  EXPECT_EQ(top, y - 4);
  EXPECT_EQ(bottom, y + 3);
  EXPECT_FALSE(circle.count({x + 1, y + 1}));

  // With no form, only the centre pixel is drawn.
  EXPECT_EQ(Mark(AUCUN), (Pixels{{x, y}}));
}

TEST_F(PointFormTest, NotLinkedDrawsStrokesAndCentresOnly) {
  // rows 100 and 140 in column 40, rows 160 and 180 in column 404
  Points(0, {{0, 62.5}, {0.01, 42.5}, {5, 32.5}, {5.005, 22.5}});
  Show(0);
  Signal().SetLink(NOT_LINKED);
  Signal().PointForm[0] = TRIANGLE;
  Draw("not_linked");
  // Each pair of points falls in one pixel column and is joined by a vertical stroke from the
  // first row to the row before the last; no triangles are drawn. For example, 25 + (100 - 62.5) ×
  // 2 = 100 and 25 + (100 - 42.5) × 2 = 140.
  Pixels expected;
  for (int y = 100; y < 140; ++y) expected.insert({40, y});
  for (int y = 160; y < 180; ++y) expected.insert({404, y});
  expected.insert({404, 170});
  EXPECT_EQ(PixelsOf(kCurve0), expected);
}

} // namespace
