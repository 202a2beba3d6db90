/*
 * Checks over a table that Round sends halves to the even integer (2.5 to 2, 729.5 to 730) and
 * Trunc cuts toward zero.
 */
#include "platform/Rounding.h"

#include <gtest/gtest.h>

TEST(Rounding, RoundGoesToEvenTruncGoesToZero) {
  const struct {
    double V;
    int Rounded, Truncated;
  } cases[] = {{0.5, 0, 0},    {1.5, 2, 1},    {2.5, 2, 2},  {-0.5, 0, 0},
               {-1.5, -2, -1}, {-2.7, -3, -2}, {3.49, 3, 3}, {729.5, 730, 729}};
  for (const auto& c : cases) {
    // Each failure prints its input value, so a failing row in the table can be found.
    EXPECT_EQ(Round(c.V), c.Rounded) << c.V;
    EXPECT_EQ(Trunc(c.V), c.Truncated) << c.V;
  }
}
