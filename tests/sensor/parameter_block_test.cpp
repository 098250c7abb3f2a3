/*
 * Checks how the parameter block pp and the data buffer are converted to and from the global
 * variables. Most tests set one side, run a single copy function and read the other side. The
 * variables and buffers are global and there is no fixture, so each test sets the values it relies
 * on, and evalmode matters most because it decides how table words are scaled.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "sensor/frame_codec.h"
#include "sensor/parameter_block.h"

using namespace vemo;

namespace {
// Clears the 18 words of one frame before storing, so words left out of the list read as 0. Words
// of pp beyond the frame keep their old content.
void Answer(std::initializer_list<std::uint16_t> words) {
  std::memset(pp, 0, 18 * sizeof pp[0]);
  int k = 0;
  for (std::uint16_t w : words) pp[k++] = w;
}

TEST(ParameterBlock, VariablesToBlockScalesTheTableByEvaluationMode) {
  struct Case {
    std::uint16_t mode;
    double value;
    std::uint16_t word;
  };
  // Word 139 is 16 + 4 * 30 + 3, the last word of the last row. Mode 1 stores tenths and drops the
  // rest: 12.36 becomes 123.6 and then 123. Mode 0 stores whole numbers, and 65536 wraps to 0 in
  // 16 bits.
  const Case cases[] = {{1, 55.5, 555}, {1, 12.36, 123},     {1, 12.3, 123},
                        {0, 99.9, 99},  {0, 65535.0, 65535}, {0, 65536.0, 0}};
  for (const Case& c : cases) {
    evalmode = c.mode;
    cttDouble[30][3] = c.value;
    CopyVarsToPP();
    EXPECT_EQ(pp[139], c.word) << c.value << " in mode " << c.mode;
  }
}

TEST(ParameterBlock, ParametersGoToWordsZeroToFifteenInOrder) {
  std::uint16_t* params[16] = {&power,   &pmod,     &average,   &evalmode,  &hold, &intlim, &maxno,     &digitalout,
                               &trigger, &extteach, &anaoutbeg, &anaoutend, &bias, &sttrsh, &profilbeg, &profilend};
  // Index 3 is evalmode, which gets 0 instead of 103 so that it holds a real mode during the copy.
  for (int k = 0; k < 16; ++k) *params[k] = std::uint16_t(k == 3 ? 0 : 100 + k);
  CopyVarsToPP();
  for (int k = 0; k < 16; ++k) EXPECT_EQ(pp[k], k == 3 ? 0 : 100 + k);
}

TEST(ParameterBlock, AnswersUpdateVariablesOnlyWithTheRightHeader) {
  power = 1;
  Answer({0x0055, 3, 700});
  CopyPPtoVars();
  EXPECT_EQ(power, 1);  // not an answer

  Answer({0x00AA, 3, 700, 1, 64, 1, 5, 100, 40});
  CopyPPtoVars();
  EXPECT_EQ(power, 700);
  EXPECT_EQ(evalmode, 1);
  EXPECT_EQ(maxno, 31);  // 40 is more rows than the table has

  // This relies on evalmode still being 1 from the parameter answer above, which is why 555
  // becomes 55.5.
  Answer({0x00AA, 4, 30, 555, 20, 30, 0});
  CopyPPtoVars();
  EXPECT_DOUBLE_EQ(cttDouble[30][0], 55.5);
  CopyVarsToPP();
  EXPECT_EQ(pp[136], 555);
  EXPECT_EQ(pp[137], 20);

  Answer({0x00AA, 9, 700});
  power = 5;
  CopyPPtoVars();
  EXPECT_EQ(power, 5);  // neither parameter nor row answer
}

TEST(ParameterBlock, RowAnswerBeyondTheTableWritesNothing) {
  evalmode = 0;
  for (auto& row : cttDouble)
    for (double& v : row) v = 7;
  const double after[4] = {7, 7, 7, 7};
  // Row 31 is the first past the table, and 65535 is the largest index a word can hold.
  Answer({0x00AA, 4, 31, 1, 2, 3, 4});
  CopyPPtoVars();
  Answer({0x00AA, 4, 65535, 1, 2, 3, 4});
  CopyPPtoVars();
  for (auto& row : cttDouble) EXPECT_EQ(std::memcmp(row, after, sizeof after), 0);
}

TEST(ParameterBlock, FileWordsFollowTheFilesOwnEvaluationMode) {
  evalmode = 0;
  std::memset(pp, 0, sizeof pp);
  // evalmode was 0 before the call, so 87.3 appears only if the file's own mode is taken over
  // before its rows are scaled.
  pp[3] = 1;   // GF table in the file
  pp[6] = 45;  // too many rows
  pp[16] = 873;
  CopyFileParatoVars();
  EXPECT_EQ(evalmode, 1);
  EXPECT_EQ(maxno, 31);
  EXPECT_DOUBLE_EQ(cttDouble[0][0], 87.3);
}

TEST(ParameterBlock, DataAnswerToLiveValues) {
  std::memset(databuf, 0, sizeof databuf);
  const std::uint16_t words[] = {1, 2, 3, 4, 5, 1234, 7, 8, 65535, 99};
  for (int k = 0; k < 10; ++k) databuf[2 + k] = words[k];
  CopyDatatoVars();
  EXPECT_EQ(dataChRef, 1);
  EXPECT_EQ(dataInt, 5);
  EXPECT_DOUBLE_EQ(dataGfDouble, 123.4);
  EXPECT_EQ(dataVec, 7);
  EXPECT_EQ(dataTemp, 8);
  EXPECT_DOUBLE_EQ(dataGfRawDouble, 6553.5);
  EXPECT_DOUBLE_EQ(dataPPDouble, 9.9);
}

TEST(ParameterBlock, EveryGfWordSurvivesTheWayThroughTheTable) {
  evalmode = 1;
  // Tenths such as 0.3 have no exact binary form, so a plain truncation after multiplying by 10
  // could lose one; the loop tries each of the 65536 words.
  for (int w = 0; w <= 65535; ++w) {
    cttDouble[0][0] = w / 10.0;
    CopyVarsToPP();
    ASSERT_EQ(pp[16], w);
  }
}

}  // namespace
