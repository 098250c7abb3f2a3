// A data answer decoded straight from its bytes into the value the run hands on.
#include <gtest/gtest.h>

#include "sensor/sample.h"

using namespace vemo;

TEST(DataAnswer, EachWordLandsInItsOwnFieldHighByteFirst) {
  // Every word differs in both bytes, so a swapped pair of words or bytes shows.
  const unsigned char frame[36] = {0x00, 0x55, 0x00, 0x05,  // sync, order
                                   0x0F, 0xFF,              // CH_REF 4095
                                   0x04, 0xB0,              // CH_DIR 1200
                                   0x00, 0x07,              // CH_DIF 7
                                   0x03, 0x2C,              // NORM 812
                                   0xFF, 0xFE,              // INT 65534
                                   0x03, 0x55,              // GF 853 -> 85.3
                                   0x00, 0xFF,              // VECTOR 255 (no row matched)
                                   0x01, 0x13,              // TEMP 275
                                   0x03, 0x56,              // raw GF 854 -> 85.4
                                   0xFF, 0xFF};             // PP 65535 -> 6553.5
  const Sample s = DecodeDataAnswer(frame, 1705319047123LL);
  EXPECT_EQ(s.chRef, 4095);
  EXPECT_EQ(s.chDir, 1200);
  EXPECT_EQ(s.chDif, 7);
  EXPECT_EQ(s.norm, 812);
  EXPECT_EQ(s.intensity, 65534);
  EXPECT_DOUBLE_EQ(s.gf, 85.3);
  EXPECT_EQ(s.vec, 255);
  EXPECT_EQ(s.temp, 275);
  EXPECT_DOUBLE_EQ(s.gfRaw, 85.4);
  EXPECT_DOUBLE_EQ(s.pp, 6553.5);
  EXPECT_EQ(s.timeMs, 1705319047123LL);
}
