// Working parameters and teach table to the scope panel and back.
#include <gtest/gtest.h>

#include <cstdint>

#include "scope/panel_values.h"
#include "scope_helpers.h"
#include "sensor/parameter_block.h"

using namespace vemo;
using namespace scope_test;

namespace {
class ScopePanelValues : public AppFixture {};

std::uint16_t* const kVars[16] = {&power,   &pmod,     &average,   &evalmode,  &hold, &intlim, &maxno,     &digitalout,
                                  &trigger, &extteach, &anaoutbeg, &anaoutend, &bias, &sttrsh, &profilbeg, &profilend};
}  // namespace

TEST_F(ScopePanelValues, SetThenGetReturnsEveryVariableAndCellUnchanged) {
  // Values off the panel's defaults, within the controls' ranges; trigger EXT3 needs the
  // EXT items, which the ring holds while external teach is off.
  const std::uint16_t values[16] = {732, 1, 40000, 1, 65535, 4000, 31, 3, 4, 0, 123, 9999, 1, 4095, 25, 75};
  for (int k = 0; k < 16; ++k) *kVars[k] = values[k];
  for (int r = 0; r < 31; ++r)
    for (int c = 0; c < 4; ++c) cttDouble[r][c] = r * 10 + c + 0.5;
  SetPanelValues();

  for (std::uint16_t* v : kVars) *v = 7;
  for (auto& row : cttDouble)
    for (double& cell : row) cell = -1;
  GetPanelValues();

  for (int k = 0; k < 16; ++k) EXPECT_EQ(*kVars[k], values[k]) << "parameter " << k;
  for (int r = 0; r < 31; ++r)
    for (int c = 0; c < 4; ++c) ASSERT_DOUBLE_EQ(cttDouble[r][c], r * 10 + c + 0.5) << r << "," << c;
  EXPECT_EQ(IntVal(PARAPANEL_TRIGGER), 4);
  EXPECT_DOUBLE_EQ(Cell(4, 31), 303.5) << "variable row 30 is table row 31";
}

TEST_F(ScopePanelValues, StartValuesComeFromThePanel) {
  // InitAll read the panel's design-time values into the variables.
  EXPECT_EQ(power, IntVal(PARAPANEL_POWER));
  EXPECT_EQ(maxno, IntVal(PARAPANEL_MAXNO));
  EXPECT_EQ(profilend, IntVal(PARAPANEL_PROFILEND));
  EXPECT_DOUBLE_EQ(cttDouble[30][3], Cell(4, 31));
}
