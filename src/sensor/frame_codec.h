// The 36-byte frames between PC and sensor: 18 words, high byte first. Frames are built
// into and unpacked from the fixed exchange buffers, without allocation.
#pragma once

#include <cstdint>

namespace vemo {

enum OrderCode : std::uint16_t {
  ORD_WRITE_PARA = 1,
  ORD_WRITE_ROW = 2,
  ORD_READ_PARA = 3,
  ORD_READ_ROW = 4,
  ORD_READ_DATA = 5,
  ORD_SAVE_EEPROM = 6,
  ORD_READ_VERSION = 7,
  ORD_LOAD_EEPROM = 8,
  ORD_READ_PROFILE = 9,
  ORD_CONFIRM_CALIB = 30,
  ORD_CALIB_TABLE_BEGIN = 32,
  ORD_CALIB_TABLE_BLOCK = 33,
  ORD_AUTOSEND = 50,
};

constexpr int kFrameBytes = 36;
constexpr int kBufferBytes = 1024;
constexpr int kParaWords = 140;
constexpr int kTeachRows = 31;
constexpr int kCalibTableWords = 1001;
constexpr int kCalibBlocks = 77;

// Protocol constants, set once at start.
extern std::uint16_t sync;      // word 0 of every frame sent (85)
extern std::uint16_t anzframe;  // words per frame (18)
extern std::uint16_t anzdata;   // data words behind words 0 and 1 (16)
extern std::uint16_t anzpara;   // words of the parameter block (140)
extern std::uint16_t order;     // order of the frame being sent

extern unsigned char szWriteBuf[kBufferBytes];
extern unsigned char szReadBuf[kBufferBytes];
extern std::uint16_t databuf[18];
extern std::uint16_t pp[kParaWords];
extern std::uint16_t biasBuf1001[kCalibTableWords];

// Builds the frame for `order` at the start of szWriteBuf. Bytes the order does not
// define keep their previous content; a row or block index outside the tables sends no
// table words.
void FillTxBuf(std::uint16_t order, std::uint16_t index);
// The 36 bytes at the start of szReadBuf as 18 words, into pp[0..17] or databuf.
void GetRxBufPara();
void GetRxBufData();

}  // namespace vemo
