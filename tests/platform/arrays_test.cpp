/*
 * Checks that Shift moves an array's values in place and fills the vacated places with zero, and
 * that Random stays in its closed range and repeats its sequence once SetRandomSeed gets the same
 * seed again.
 */
#include <gtest/gtest.h>

#include <vector>

#include "platform/timeutil.h"

TEST(Shift, MovesValuesAndFillsWithZero) {
  struct Case {
    int places;
    std::vector<double> after;
  };
  // Positive counts move values to higher indexes, so 1 gives {0, 1, 2, 3, 4}; -5 and 7 push all
  // five values out.
  const Case cases[] = {
      {-3, {4, 5, 0, 0, 0}}, {1, {0, 1, 2, 3, 4}}, {0, {1, 2, 3, 4, 5}}, {-5, {0, 0, 0, 0, 0}}, {7, {0, 0, 0, 0, 0}}};
  for (const Case& c : cases) {
    std::vector<double> v = {1, 2, 3, 4, 5};
    Shift(v.data(), int(v.size()), c.places);
    EXPECT_EQ(v, c.after) << c.places;
  }
}

TEST(Random, StaysWithinItsRangeAndRepeatsForASeed) {
  SetRandomSeed(7);
  std::vector<double> first;
  for (int i = 0; i < 100; ++i) {
    first.push_back(Random(33, 125));
    EXPECT_GE(first.back(), 33);
    EXPECT_LE(first.back(), 125);
  }
  SetRandomSeed(7);
  for (double v : first) EXPECT_EQ(Random(33, 125), v);
}
