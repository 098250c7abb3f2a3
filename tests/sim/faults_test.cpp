// Faults the sensor can be told to make, and how it copes with bad input.
#include <gtest/gtest.h>

#include <thread>

#include "sim_fixture.h"

using namespace simtest;
using W = std::vector<std::uint16_t>;

namespace {

// Words travel high byte first, so a request starts 00 55 and an answer 00 AA; only byte 1 differs
// between the two.
constexpr std::uint16_t RQ = 0x0055;
constexpr std::uint16_t AN = 0x00AA;

// Starts from the noise-free options, so that a deviation in an answer can be put down to the
// fault alone.
vemo_sim::SensorOptions withFaults(const vemo_sim::Faults& f) {
  auto o = quietOptions();
  o.faults = f;
  return o;
}

// Carries only the link type. Each test builds its own Rig, because the faults are handed over
// when the sensor is created.
class Faults : public ::testing::TestWithParam<Link> {};

TEST_P(Faults, LateAnswerArrivesAfterTheThreeSecondWait) {
  vemo_sim::Faults f;
  f.lateAnswerMs = 3200;
  Rig rig(GetParam(), withFaults(f));
  Peer peer = rig.connect();
  const auto t0 = Clock::now();
  peer.send(frame({RQ, 3}));
  // With no data this read uses up its full 3000 ms. The answer is then due about 200 ms later,
  // well inside the 2000 ms of the next read.
  EXPECT_TRUE(peer.read(1, 3000).empty()) << "nothing may arrive within 3 s";
  const Bytes answer = peer.read(36, 2000);
  EXPECT_GE(msSince(t0, Clock::now()), 3000.0);
  EXPECT_EQ(word(answer, 0), AN);
  EXPECT_EQ(word(answer, 1), 3);
}

TEST_P(Faults, SplitAnswerArrivesInPiecesWithPauses) {
  vemo_sim::Faults f;
  f.splitPieceBytes = 10;
  f.splitPauseMs = 120;
  Rig rig(GetParam(), withFaults(f));
  Peer peer = rig.connect();
  const auto t0 = Clock::now();
  peer.send(frame({RQ, 7}));
  const auto pieces = peer.readPieces(36, 3000);
  Bytes whole;
  for (const auto& p : pieces) whole.insert(whole.end(), p.bytes.begin(), p.bytes.end());
  // Must stop the test on a short answer: the lines below index 20 bytes into it and take the last
  // piece.
  ASSERT_EQ(whole.size(), 36u);
  EXPECT_EQ(std::string(whole.begin(), whole.begin() + 20), "VEMO-SENSOR SIM V4.3");
  EXPECT_EQ(pieces.size(), 4u) << "10 + 10 + 10 + 6 bytes";
  for (const auto& p : pieces) EXPECT_LE(p.bytes.size(), 10u);
  // Four pieces have three pauses between them, 3 * 120 = 360 ms. The 20 ms taken off allow for
  // timer inaccuracy, so the last piece may come no earlier than 340 ms after the request.
  EXPECT_GE(msSince(t0, pieces.back().at), 3 * 120.0 - 20);
}

TEST_P(Faults, GarbagePrecedesEveryAnswer) {
  vemo_sim::Faults f;
  f.garbageBytes = 5;
  Rig rig(GetParam(), withFaults(f));
  Peer peer = rig.connect();
  // Two rounds, because the garbage has to come before the second answer as well as the first.
  for (int i = 0; i < 2; ++i) {
    peer.send(frame({RQ, 4, 1}));
    // 5 garbage bytes plus one 36-byte answer make 41.
    const Bytes got = peer.read(41, 2000);
    ASSERT_EQ(got.size(), 41u);
    EXPECT_EQ(Bytes(got.begin(), got.begin() + 5), Bytes(5, 0xEE));
    EXPECT_EQ(Bytes(got.begin() + 5, got.end()), frame({AN, 4, 1, 700, 30, 50, 0}));
  }
}

TEST_P(Faults, SilenceAfterAnswersUntilFaultsChange) {
  vemo_sim::Faults f;
  f.silenceAfterAnswers = 2;
  Rig rig(GetParam(), withFaults(f));
  Peer peer = rig.connect();
  EXPECT_EQ(peer.ask(frame({RQ, 5})).size(), 36u);
  EXPECT_EQ(peer.ask(frame({RQ, 5})).size(), 36u);
  EXPECT_TRUE(peer.ask(frame({RQ, 5}), 300).empty());
  EXPECT_TRUE(peer.ask(frame({RQ, 2, 3, 1, 1, 1, 1}), 300).empty());
  // Row r of the table starts at RAM word 16 + 4 * r, so the first value of row 3 is at 16 + 12 =
  // 28. The write was the fourth order, sent when the sensor had already gone silent.
  EXPECT_EQ(rig.sensor->ram()[28], 1) << "a silent sensor still carries out orders";
  // Default faults lift the limit on answers, and the same connection is served again without a
  // reconnect.
  rig.sensor->setFaults({});
  EXPECT_EQ(peer.ask(frame({RQ, 5})).size(), 36u);
}

INSTANTIATE_TEST_SUITE_P(Links, Faults, ::testing::Values(Link::Tcp, Link::Pty), linkName);

// A wrong echo changes a word the PC compares for that order.
TEST(WrongEcho, ChangesAComparedWord) {
  struct Case {
    const char* name;
    // Word 0 leaves the choice to the sensor, which then changes word 2 for orders 1, 2, 30 and 33
    // but word 1 for 6, 8 and 32. An onlyOrder of 0 restricts nothing, while 2 confines the fault
    // to order 2.
    int word, onlyOrder;
    W request;
    int changedWord;  // -1: echo intact
  };
  const std::vector<Case> cases = {
      {"write para: word 2", 0, 0, {RQ, 1, 500, 0, 16}, 2},
      {"write row: word 2", 0, 0, {RQ, 2, 4, 1, 2, 3, 4}, 2},
      {"save eeprom: order word", 0, 0, {RQ, 6, 500}, 1},
      {"load eeprom: order word", 0, 0, {RQ, 8, 500}, 1},
      {"confirm calib: word 2", 0, 0, {RQ, 30, 641, 3846, 3333}, 2},
      {"table begin: order word", 0, 0, {RQ, 32}, 1},
      {"table block: word 2", 0, 0, {RQ, 33, 5, 1, 2, 3}, 2},
      {"chosen word of row echo", 6, 2, {RQ, 2, 4, 1, 2, 3, 4}, 6},
      {"other orders untouched", 6, 2, {RQ, 1, 500, 0, 16}, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    vemo_sim::Faults f;
    f.wrongEcho = true;
    f.wrongEchoWord = c.word;
    f.wrongEchoOrder = c.onlyOrder;
    Rig rig(Link::Tcp, withFaults(f));
    Peer peer = rig.connect();
    const Bytes echo = peer.ask(frame(c.request));
    ASSERT_EQ(echo.size(), 36u);
    Bytes expected = frame(c.request);
    // An intact echo is the request with its sync word turned from 0055 into 00AA, which takes a
    // change of the low byte only.
    expected[1] = 0xAA;
    // Checks all 18 words, so the fault must hit the chosen word and leave the other 17 alone. The
    // cast to int lets -1 match no index, which makes every word compare as equal.
    for (std::size_t k = 0; k < 18; ++k) {
      if (static_cast<int>(k) == c.changedWord)
        EXPECT_NE(word(echo, k), word(expected, k)) << "word " << k;
      else
        EXPECT_EQ(word(echo, k), word(expected, k)) << "word " << k;
    }
  }
}

// Junk, frames with a wrong sync word and unknown orders get no answer and
// do not wedge the sensor.
TEST(BadInput, IsSkippedAndTheSensorStillAnswers) {
  // The last two entries end in 00 55 and 00 55 00, which could be the start of a request. The
  // real request that follows must still be recognised behind them.
  const std::vector<std::pair<const char*, Bytes>> junk = {
      {"answer sync word", frame({AN, 3})},
      {"unknown order", frame({RQ, 99})},
      {"order zero", frame({RQ, 0})},
      {"noise", Bytes{0x13, 0x00, 0x55, 0xFF, 0x00, 0x00, 0x55}},
      {"short frame start", Bytes{0x00, 0x55, 0x00}},
  };
  for (Link link : {Link::Tcp, Link::Pty}) {
    for (const auto& [name, bytes] : junk) {
      SCOPED_TRACE(std::string(name) + (link == Link::Tcp ? " tcp" : " pty"));
      Rig rig(link);
      Peer peer = rig.connect();
      peer.send(bytes);
      EXPECT_TRUE(peer.read(1, 150).empty());
      const Bytes answer = peer.ask(frame({RQ, 4, 2}));
      EXPECT_EQ(answer, frame({AN, 4, 2, 500, 50, 50, 0}));
      // The junk must not show up in the record of orders either; only the valid order 4 counts.
      EXPECT_EQ(rig.sensor->receivedOrders(), W{4});
      EXPECT_TRUE(peer.read(1, 50).empty());
    }
  }
}

TEST(TcpFaults, CloseAfterFramesAnswersThenDropsEachConnection) {
  vemo_sim::Faults f;
  f.closeAfterFrames = 2;
  Rig rig(Link::Tcp, withFaults(f));
  // The second client also gets two answers before the close, so the frames are counted for each
  // connection and not for the sensor's lifetime.
  for (int client = 0; client < 2; ++client) {
    SCOPED_TRACE(client);
    Peer peer = rig.connect();
    EXPECT_EQ(peer.ask(frame({RQ, 5})).size(), 36u);
    EXPECT_EQ(peer.ask(frame({RQ, 3})).size(), 36u) << "the Nth frame is still answered";
    EXPECT_TRUE(peer.closedByPeer(2000));
  }
  EXPECT_EQ(rig.sensor->connectionsAccepted(), 2);
}

TEST(TcpFaults, LatencyDelaysButKeepsOrder) {
  auto opts = quietOptions();
  opts.latencyMs = 150;
  Rig rig(Link::Tcp, opts);
  Peer peer = rig.connect();
  const auto t0 = Clock::now();
  peer.send(frame({RQ, 4, 0}));
  peer.send(frame({RQ, 4, 1}));
  // Both requests go out without waiting, so 72 bytes are two answers of 36.
  const Bytes a = peer.read(72, 2000);
  ASSERT_EQ(a.size(), 72u);
  EXPECT_GE(msSince(t0, Clock::now()), 140.0);
  EXPECT_EQ(word(a, 2), 0);
  // The second answer starts at word 18, and its word 2 is the row number. Row 0 followed by row 1
  // proves the order was kept.
  EXPECT_EQ(word(a, 18 + 2), 1);
}

}  // namespace
