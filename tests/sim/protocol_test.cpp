// Every order's answer, byte for byte, over TCP and over a pseudo-terminal.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "sim_fixture.h"

using namespace simtest;
using W = std::vector<std::uint16_t>;

namespace {

constexpr std::uint16_t RQ = 0x0055;
constexpr std::uint16_t AN = 0x00AA;

// One exchange with a fresh sensor: the requests in before prepare its memory, then request is
// sent and its answer compared.
struct OrderCase {
  std::string name;
  std::vector<W> before;  // requests sent first (their answers are read and dropped)
  W request;
  Bytes answer;  // empty: the sensor must stay silent
};

// The version answer is 36 bytes of plain text padded with zeros; it carries no sync or order
// word.
Bytes text36(const std::string& s) {
  Bytes b(s.begin(), s.end());
  b.resize(36, 0);
  return b;
}

// The data answers follow from the power. At 500, CH_DIR is 3000 and CH_DIF 550, which fits NORM =
// 1000 * 3000 / 3550 = 845 and INT = 3550 / 2 = 1775. At 1000, CH_REF and CH_DIR would double past
// the limit and stop at 4095 while CH_DIF reaches 1100, so NORM falls to 788 and INT is 5195 / 2,
// cut to 2597. At power 0 there is nothing to divide by, and NORM is 0.
std::vector<OrderCase> orderCases() {
  // Sixteen words plus sync and order fill the 18 words of a frame, so an echo that loses or
  // shifts a word at the end is noticed.
  const W para16 = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
  auto with = [](W head, const W& tail) {
    head.insert(head.end(), tail.begin(), tail.end());
    return head;
  };
  W table76 = {RQ, 33, 76};
  // Block 76 covers the entries from 13 * 76 = 988 to 1000, and each word is given its own table
  // index as value.
  for (std::uint16_t k = 0; k < 13; ++k) table76.push_back(static_cast<std::uint16_t>(988 + k));
  return {
      {"WriteParaEchoes", {}, with({RQ, 1}, para16), frame(with({AN, 1}, para16))},
      {"ReadParaDefaults",
       {},
       with({RQ, 3}, para16),
       frame({AN, 3, 500, 0, 16, 1, 10, 100, 5, 1, 0, 0, 0, 1000, 0, 500, 10, 90})},
      {"ReadParaAfterWrite", {with({RQ, 1}, para16)}, {RQ, 3}, frame(with({AN, 3}, para16))},
      {"ReadRowDefault", {}, {RQ, 4, 0}, frame({AN, 4, 0, 850, 30, 50, 0})},
      {"ReadRowUntaught", {}, {RQ, 4, 17}, frame({AN, 4, 17})},
      {"WriteRowEchoesAll", {}, {RQ, 2, 30, 11, 12, 13, 14, 99}, frame({AN, 2, 30, 11, 12, 13, 14, 99})},
      {"ReadRowAfterWrite", {{RQ, 2, 30, 11, 12, 13, 14}}, {RQ, 4, 30}, frame({AN, 4, 30, 11, 12, 13, 14})},
      // power 500: CH_REF 2600, CH_DIR 3000, CH_DIF 550, NORM 845, INT 1775,
      // GF 85.0 matches row 0, TEMP 25.0, GF RAW 85.0, PP 2.0.
      {"ReadData", {}, with({RQ, 5}, para16), frame({AN, 5, 2600, 3000, 550, 845, 1775, 850, 0, 250, 850, 20})},
      {"ReadDataSaturates",
       {{RQ, 1, 1000, 0, 16, 1, 10, 100, 5}},
       {RQ, 5},
       frame({AN, 5, 4095, 4095, 1100, 788, 2597, 850, 0, 250, 850, 20})},
      {"ReadDataPowerZero",
       {{RQ, 1, 0, 0, 16, 1, 10, 100, 5}},
       {RQ, 5},
       frame({AN, 5, 0, 0, 0, 0, 0, 850, 0, 250, 850, 20})},
      {"SaveEepromEchoes", {}, with({RQ, 6}, para16), frame(with({AN, 6}, para16))},
      {"ReadVersion", {}, {RQ, 7}, text36("VEMO-SENSOR SIM V4.3")},
      {"LoadEepromEchoes", {}, with({RQ, 8}, para16), frame(with({AN, 8}, para16))},
      {"ReadParaAfterLoad",
       {with({RQ, 1}, para16), {RQ, 8}},
       {RQ, 3},
       frame({AN, 3, 500, 0, 16, 1, 10, 100, 5, 1, 0, 0, 0, 1000, 0, 500, 10, 90})},
      {"ProfileFirstBlock",
       {},
       {RQ, 9, 0},
       frame({AN, 9, 850, 850, 850, 850, 850, 850, 850, 850, 851, 851, 851, 851, 851, 851, 852, 852})},
      {"ProfileLastBlock", {}, {RQ, 9, 9}, frame({AN, 9, 850, 850, 850, 850, 850, 850, 870, 850, 150})},
      {"ConfirmCalibEchoes",
       {},
       with({RQ, 30}, {641, 3846, 3333, 4, 5}),
       frame(with({AN, 30}, {641, 3846, 3333, 4, 5}))},
      {"TableBeginEchoes", {}, with({RQ, 32}, para16), frame(with({AN, 32}, para16))},
      {"TableBlockEchoes",
       {},
       table76,
       [&] {
         // The expected echo is the request with only the sync word changed.
         W a = table76;
         a[0] = AN;
         return frame(a);
       }()},
      {"AutosendOffIsSilent", {}, {RQ, 50, 0}, {}},
  };
}

class OrderAnswers : public ::testing::TestWithParam<Link> {};

TEST_P(OrderAnswers, MatchTheProtocolByteForByte) {
  for (const OrderCase& c : orderCases()) {
    SCOPED_TRACE(c.name);
    // A new sensor for each case, so parameters or rows written by one case cannot reach the next.
    Rig rig(GetParam());
    Peer peer = rig.connect();
    for (const W& b : c.before) ASSERT_EQ(peer.ask(frame(b)).size(), 36u);
    peer.send(frame(c.request));
    if (c.answer.empty()) {
      EXPECT_TRUE(peer.read(1, 300).empty());
    } else {
      EXPECT_EQ(peer.read(36, 2000), c.answer);
      // Waits briefly for one more byte, since a second answer or a trailing byte would not show
      // in the 36 bytes already read.
      EXPECT_TRUE(peer.read(1, 50).empty()) << "one answer per request";
    }
    // The count includes the preparing requests, and a request that gets no answer must be
    // recorded too. The last recorded frame must equal the sent bytes.
    ASSERT_EQ(rig.sensor->receivedCount(), c.before.size() + 1);
    EXPECT_EQ(rig.sensor->received().back(), [&] {
      vemo_sim::Frame f{};
      const Bytes b = frame(c.request);
      std::copy(b.begin(), b.end(), f.begin());
      return f;
    }());
  }
}

// A serial client that closes the device and a later one that opens it are
// both served; a TCP client may likewise reconnect.
TEST_P(OrderAnswers, NextClientIsServedAfterTheFirstLeaves) {
  // The rig outlives the loop while each Peer ends with its round, so the same sensor has to
  // accept three clients in turn.
  Rig rig(GetParam());
  for (int round = 0; round < 3; ++round) {
    SCOPED_TRACE(round);
    Peer peer = rig.connect();
    EXPECT_EQ(peer.ask(frame({RQ, 7})), text36("VEMO-SENSOR SIM V4.3"));
  }
}

INSTANTIATE_TEST_SUITE_P(Links, OrderAnswers, ::testing::Values(Link::Tcp, Link::Pty), linkName);

// Orders that change the sensor's memory leave it as the next reader expects.
TEST(SensorMemory, WriteOrdersReachRamEepromAndCalibration) {
  Rig rig(Link::Tcp);
  Peer peer = rig.connect();
  vemo_sim::Sensor& s = *rig.sensor;

  peer.ask(frame({RQ, 2, 7, 101, 102, 103, 104}));
  // Row 31 would start at word 16 + 4 * 31 = 140, just behind row 30, which ends at word 139.
  peer.ask(frame({RQ, 2, 31, 9, 9, 9, 9}));  // beyond the table: echoed, not stored
  const auto ram = s.ram();
  // Row 7 starts at word 16 + 4 * 7 = 44.
  EXPECT_EQ((W{ram[44], ram[45], ram[46], ram[47]}), (W{101, 102, 103, 104}));
  EXPECT_EQ(s.eeprom()[44], 0) << "RAM writes must not touch the EEPROM";
  peer.ask(frame({RQ, 6}));
  EXPECT_EQ(s.eeprom(), s.ram());

  peer.ask(frame({RQ, 30, 641, 3846, 3333}));
  // Stops the test if no confirmation was stored, because the lines below dereference it.
  ASSERT_TRUE(s.calibConfirm());
  EXPECT_EQ(s.calibConfirm()->power, 641);
  EXPECT_EQ(s.calibConfirm()->chDir, 3846);
  EXPECT_EQ(s.calibConfirm()->chRef, 3333);

  peer.ask(frame({RQ, 32}));
  // 77 blocks of 13 words make exactly the 1001 entries. Entry n gets the value n + 7, so entry 0
  // holds 7 and entry 1000 holds 1007, and a block stored in the wrong place shows up at the ends
  // or in the size.
  for (std::uint16_t b = 0; b < 77; ++b) {
    W req = {RQ, 33, b};
    for (std::uint16_t k = 0; k < 13; ++k) req.push_back(static_cast<std::uint16_t>(13 * b + k + 7));
    ASSERT_EQ(peer.ask(frame(req)).size(), 36u);
  }
  const auto table = s.calibTable();
  ASSERT_EQ(table.size(), 1001u);
  EXPECT_EQ(table[0], 7);
  EXPECT_EQ(table[1000], 1007);
  EXPECT_EQ(s.calibTableBegins(), 1);
}

// Rows taught in either evaluation mode select the vector number.
TEST(SensorMemory, VectorNumberFollowsTheTaughtRows) {
  // In mode 1 a row holds a GF and its tolerance in tenths: 850 with 30 still accepts 88.0, so the
  // edge belongs to the match. In mode 0 it holds NORM, tolerance, INT, tolerance: 850 with 4
  // starts at 846 and misses 845, and 1700 with 74 ends at 1774 and misses 1775. maxno is a count,
  // so 4 allows rows 0 to 3 only. The number 255 means that no row matched.
  struct Case {
    const char* name;
    double gf;
    std::uint16_t evalmode, intlim, maxno;
    W row0, row4;
    std::uint16_t vec;
  };
  // At power 500: NORM 845, INT 1775.
  const std::vector<Case> cases = {
      {"gf matches row 0", 85.0, 1, 100, 5, {850, 30}, {950, 30}, 0},
      {"gf edge of tolerance", 88.0, 1, 100, 5, {850, 30}, {950, 30}, 0},
      {"gf matches row 4", 95.0, 1, 100, 5, {850, 30}, {950, 30}, 4},
      {"row 4 beyond maxno", 95.0, 1, 100, 4, {850, 30}, {950, 30}, 255},
      {"gf matches nothing", 60.0, 1, 100, 5, {850, 30}, {950, 30}, 255},
      {"first matching row wins", 85.0, 1, 100, 5, {850, 30}, {850, 30}, 0},
      {"maxno above 31 is capped", 60.0, 1, 100, 40, {850, 30}, {950, 30}, 255},
      {"norm and int match", 85.0, 0, 100, 5, {845, 0, 1775, 0}, {}, 0},
      {"norm outside", 85.0, 0, 100, 5, {850, 4, 1775, 0}, {}, 255},
      {"int outside", 85.0, 0, 100, 5, {845, 5, 1700, 74}, {}, 255},
      {"int below intlim", 85.0, 0, 1776, 5, {845, 5, 1775, 5}, {}, 255},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    vemo_sim::Simulator sim;
    auto opts = quietOptions();
    opts.gfLevel = c.gf;
    vemo_sim::Sensor& s = sim.addTcp(opts);
    vemo_sim::Block b{};
    b[0] = 500;
    b[3] = c.evalmode;
    b[5] = c.intlim;
    b[6] = c.maxno;
    // Rows take four words each from word 16 on, so row 4 starts at word 32. Rows that are not set
    // stay zero.
    std::copy(c.row0.begin(), c.row0.end(), b.begin() + 16);
    std::copy(c.row4.begin(), c.row4.end(), b.begin() + 32);
    // Sets the memory directly, so no client or request is needed before reading the live values.
    s.setRam(b);
    EXPECT_EQ(s.liveValues().vec, c.vec);
  }
}

// The profile blocks and the data answer describe the same piece.
TEST(SensorMemory, ProfileBlocksAgreeWithTheDataAnswer) {
  auto opts = quietOptions();
  opts.gfNoise = 0.8;
  Rig rig(Link::Tcp, opts);
  Peer peer = rig.connect();
  std::vector<std::uint16_t> points;
  Bytes last;
  for (std::uint16_t b = 0; b < 10; ++b) {
    last = peer.ask(frame({RQ, 9, b}));
    ASSERT_EQ(last.size(), 36u);
    // Nine blocks of 16 points and six from the last make 150. The last block uses its next three
    // words for the maximum, the minimum and the number of points, which are words 8 to 10 of the
    // frame.
    for (std::size_t j = 0; j < (b < 9 ? 16u : 6u); ++j) points.push_back(word(last, 2 + j));
  }
  ASSERT_EQ(points.size(), 150u);
  EXPECT_EQ(points, rig.sensor->profile());
  const auto [mn, mx] = std::minmax_element(points.begin(), points.end());
  EXPECT_EQ(word(last, 8), *mx);
  EXPECT_EQ(word(last, 9), *mn);
  EXPECT_EQ(word(last, 10), 150);
  const Bytes data = peer.ask(frame({RQ, 5}));
  EXPECT_EQ(word(data, 11), *mx - *mn) << "PP of the data answer is that of the piece";
}

}  // namespace

namespace {

// With bias on, GF is GF RAW corrected through the table sent in blocks;
// between 100.0 and 200.0 the table has no entries and GF stays raw.
TEST(SensorMemory, BiasCorrectsGfThroughTheReceivedTable) {
  // Table: 1.1 times the sensor value (tenths) over both ranges.
  std::vector<std::uint16_t> table(1001);
  // Entries 0 to 499 stand for sensor values in steps of 2 tenths, so 50.0 uses entry 250, which
  // holds 2.2 * 250 = 550.
  for (std::size_t i = 0; i < 500; ++i) table[i] = static_cast<std::uint16_t>(2.2 * i);
  // Entries 500 to 1000 cover 2000 to 20000 tenths in steps of 36. A value of 380.0 is 2000 + 36 *
  // 50, so it uses entry 550, which holds 1.1 * 3800 = 4180.
  for (std::size_t i = 0; i <= 500; ++i) table[500 + i] = static_cast<std::uint16_t>(1.1 * (2000 + 36 * i));
  struct Case {
    double gf;
    std::uint16_t bias, expected;
  };
  for (const Case& c : {Case{50.0, 1, 550}, Case{50.0, 0, 500}, Case{150.0, 1, 1500}, Case{380.0, 1, 4180}}) {
    SCOPED_TRACE(c.gf);
    auto opts = quietOptions();
    opts.gfLevel = c.gf;
    Rig rig(Link::Tcp, opts);
    Peer peer = rig.connect();
    peer.ask(frame({RQ, 32}));
    for (std::uint16_t b = 0; b < 77; ++b) {
      W req = {RQ, 33, b};
      for (std::size_t k = 0; k < 13 && 13u * b + k < 1001; ++k) req.push_back(table[13u * b + k]);
      peer.ask(frame(req));
    }
    // The bias switch is the thirteenth parameter, so it is word 14 of the frame, and the twelve
    // before it have to be sent along.
    peer.ask(frame({RQ, 1, 500, 1, 4096, 1, 10, 100, 5, 1, 0, 0, 0, 1000, c.bias}));
    const Bytes data = peer.ask(frame({RQ, 5}));
    EXPECT_EQ(word(data, 10), static_cast<std::uint16_t>(c.gf * 10)) << "GF RAW";
    // The tolerance of 1 allows for table values cut to whole tenths when they were converted.
    EXPECT_NEAR(word(data, 7), c.expected, 1) << "GF";
  }
}

}  // namespace
