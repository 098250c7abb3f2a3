/*
 * Packs and unpacks frames in the shared exchange buffers. FillTxBuf lays out an order's words
 * through PutWord, with table and parameter words from pp or biasBuf1001, and Unpack turns
 * szReadBuf back into words. Parameters are both sent from pp and received into it, so
 * GetRxBufPara replaces its first 18 words.
 */
#include "sensor/frame_codec.h"

namespace vemo {

std::uint16_t sync = 85;
std::uint16_t anzframe = 18;
std::uint16_t anzdata = 16;
std::uint16_t anzpara = 140;
std::uint16_t order = 1;

unsigned char szWriteBuf[kBufferBytes];
unsigned char szReadBuf[kBufferBytes];
std::uint16_t databuf[18];
std::uint16_t pp[kParaWords];
std::uint16_t biasBuf1001[kCalibTableWords];

namespace {
// The value 300 becomes the bytes 1 and 44.
void PutWord(int word, std::uint16_t value) {
  szWriteBuf[2 * word] = static_cast<unsigned char>(value >> 8);
  szWriteBuf[2 * word + 1] = static_cast<unsigned char>(value & 0xFF);
}

void Unpack(std::uint16_t* dest) {
  for (int k = 0; k < 18; ++k) dest[k] = static_cast<std::uint16_t>(szReadBuf[2 * k] * 256 + szReadBuf[2 * k + 1]);
}
}  // namespace

void FillTxBuf(std::uint16_t ord, std::uint16_t index) {
  PutWord(0, sync);
  PutWord(1, ord);
  switch (ord) {
    case ORD_WRITE_ROW:
      PutWord(2, index);
      // Row 30, the last, takes pp[136] to pp[139], the end of the block.
      if (index < kTeachRows)
        for (int k = 0; k < 4; ++k) PutWord(3 + k, pp[16 + 4 * index + k]);
      break;
    case ORD_READ_ROW:
    case ORD_READ_PROFILE:
    case ORD_AUTOSEND: PutWord(2, index); break;
    case ORD_CALIB_TABLE_BLOCK:
      PutWord(2, index);
      // Block 76 takes words 988 to 1000, the table's last.
      if (index < kCalibBlocks)
        for (int k = 0; k < 13; ++k) PutWord(3 + k, biasBuf1001[13 * index + k]);
      break;
    default:
      for (int k = 0; k < 16; ++k) PutWord(2 + k, pp[k]);
      break;
  }
}

void GetRxBufPara() { Unpack(pp); }
void GetRxBufData() { Unpack(databuf); }

}  // namespace vemo
