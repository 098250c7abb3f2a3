/*
 * Checks the frame codec in both directions through its shared global buffers. On the way out the
 * tests fill pp or biasBuf1001, call FillTxBuf and inspect szWriteBuf; on the way in they place
 * bytes in szReadBuf and unpack them into pp or databuf. Because the buffers are global, the
 * fixture refills them before each of its tests, so no result depends on an earlier one.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "sensor/frame_codec.h"
#include "sensor/parameter_block.h"

using namespace vemo;

namespace {
std::vector<int> Bytes(int from, int count) { return std::vector<int>(szWriteBuf + from, szWriteBuf + from + count); }
int Word(int k) { return szWriteBuf[2 * k] * 256 + szWriteBuf[2 * k + 1]; }

class FrameCodec : public ::testing::Test {
 protected:
  void SetUp() override {
    vemo::sync = 85;
    // The filler 0xEE marks bytes the codec did not write, which a zero fill could not tell from a
    // written zero.
    std::memset(szWriteBuf, 0xEE, sizeof szWriteBuf);
    for (int k = 0; k < kParaWords; ++k) pp[k] = std::uint16_t(1000 + k);
    for (int k = 0; k < kCalibTableWords; ++k) biasBuf1001[k] = std::uint16_t(5000 + k);
  }
};

TEST_F(FrameCodec, WriteParaCarriesTheSixteenParameters) {
  for (int k = 0; k < 16; ++k) pp[k] = std::uint16_t(k + 1);
  FillTxBuf(ORD_WRITE_PARA, 0);
  std::vector<int> expected = {0x00, 0x55, 0x00, 0x01};
  for (int k = 1; k <= 16; ++k) expected.insert(expected.end(), {0x00, k});
  EXPECT_EQ(Bytes(0, 36), expected);
}

TEST_F(FrameCodec, IndexedOrders) {
  struct Case {
    OrderCode order;
    std::uint16_t index;
    std::vector<int> words;  // words 2.. that the order defines
    int untouchedFrom;       // first byte the codec leaves alone
  };
  // Expected words follow from the SetUp patterns. Row 30 starts at parameter word 16 + 4 * 30 =
  // 136, hence 1136 to 1139. Table block 76 starts at 13 * 76 = 988, hence 5988 to 6000, the last
  // of the 1001 entries.
  const Case cases[] = {
      {ORD_WRITE_ROW, 30, {30, 1136, 1137, 1138, 1139}, 14},
      {ORD_WRITE_ROW, 0, {0, 1016, 1017, 1018, 1019}, 14},
      {ORD_READ_ROW, 7, {7}, 6},
      {ORD_READ_PROFILE, 9, {9}, 6},
      {ORD_AUTOSEND, 1, {1}, 6},
      {ORD_CALIB_TABLE_BLOCK,
       76,
       {76, 5988, 5989, 5990, 5991, 5992, 5993, 5994, 5995, 5996, 5997, 5998, 5999, 6000},
       32},
  };
  for (const Case& c : cases) {
    // Restores the 0xEE filler, since the previous case may have written further into the buffer.
    SetUp();
    FillTxBuf(c.order, c.index);
    EXPECT_EQ(Word(0), 0x0055);
    EXPECT_EQ(Word(1), c.order);
    for (size_t i = 0; i < c.words.size(); ++i) EXPECT_EQ(Word(2 + int(i)), c.words[i]) << c.order;
    for (int b = c.untouchedFrom; b < 36; ++b) EXPECT_EQ(szWriteBuf[b], 0xEE) << c.order << " byte " << b;
  }
  FillTxBuf(ORD_AUTOSEND, 1);
  EXPECT_EQ(Bytes(0, 6), (std::vector<int>{0x00, 0x55, 0x00, 0x32, 0x00, 0x01}));
}

TEST_F(FrameCodec, IndexBeyondTheTablesSendsNoTableWords) {
  // Rows end at 30 and blocks at 76, so 31 and 77 are the first indexes past each table.
  FillTxBuf(ORD_WRITE_ROW, 31);
  EXPECT_EQ(Word(2), 31);
  for (int b = 6; b < 36; ++b) EXPECT_EQ(szWriteBuf[b], 0xEE);
  FillTxBuf(ORD_CALIB_TABLE_BLOCK, 77);
  for (int b = 6; b < 36; ++b) EXPECT_EQ(szWriteBuf[b], 0xEE);
}

TEST_F(FrameCodec, OtherOrdersCarryTheParameterWords) {
  for (OrderCode o : {ORD_READ_PARA, ORD_READ_DATA, ORD_SAVE_EEPROM, ORD_READ_VERSION, ORD_LOAD_EEPROM,
                      ORD_CONFIRM_CALIB, ORD_CALIB_TABLE_BEGIN}) {
    FillTxBuf(o, 99);
    EXPECT_EQ(Word(1), o);
    for (int k = 0; k < 16; ++k) EXPECT_EQ(Word(2 + k), 1000 + k) << o;
  }
}

TEST(FrameUnpack, WordsAreHighByteFirstAndUnsigned) {
  std::memset(szReadBuf, 0, kFrameBytes);
  const unsigned char head[] = {0x00, 0xAA, 0x00, 0x03, 0xFF, 0xFE};
  std::memcpy(szReadBuf, head, sizeof head);
  GetRxBufPara();
  EXPECT_EQ(pp[0], 170);
  EXPECT_EQ(pp[1], 3);
  EXPECT_EQ(pp[2], 65534);
  GetRxBufData();
  EXPECT_EQ(databuf[0], 170);
  EXPECT_EQ(databuf[2], 65534);
}

}  // namespace
