// What the station makes of bytes from a hostile or broken broker: every header byte, every
// length edge, random bytes at every offset of a valid stream. Each case ends in a named
// state (the packets understood, then at most one fault of a known kind, or waiting for
// more of a packet that may come), and the bytes held stay bounded.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "publish/broker_answers.h"

using namespace vemo;
using namespace std::string_literals;
using Kind = BrokerAnswers::Answer::Kind;

namespace {
const std::string kAccepted = "\x20\x02\x00\x00"s;
constexpr std::size_t kBound = 2 * BrokerAnswers::kLargestPacket + 8;  // a read and a packet

const char* const kFaults[] = {
    "the broker did not acknowledge the connection",
    "the broker refused: Connection Refused: ",
    "the broker sent a malformed ",
    "the broker sent an oversized packet (",
    "the broker sent an unexpected ",
};

struct Outcome {
  std::vector<Kind> answers;  // up to and with the fault, if any
  std::string fault;
  std::size_t mostHeld = 0;
};

// Feeds the bytes in pieces of `piece` and takes every answer, as the link does per read.
Outcome Feed(const std::string& bytes, std::size_t piece = std::string::npos) {
  BrokerAnswers in;
  Outcome o;
  for (std::size_t at = 0; at < bytes.size() && o.fault.empty(); at += piece) {
    in.Buffer().append(bytes, at, piece);
    o.mostHeld = std::max(o.mostHeld, in.Held());
    BrokerAnswers::Answer a;
    while (in.Next(&a)) {
      o.answers.push_back(a.kind);
      if (a.kind == Kind::Fault) o.fault = a.fault;
    }
    o.mostHeld = std::max(o.mostHeld, in.Held());
  }
  return o;
}

::testing::AssertionResult Named(const Outcome& o) {
  if (o.mostHeld > kBound) return ::testing::AssertionFailure() << "held " << o.mostHeld << " bytes";
  if (o.fault.empty()) return ::testing::AssertionSuccess();
  for (const char* f : kFaults)
    if (o.fault.rfind(f, 0) == 0) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "an unnamed end: " << o.fault;
}

std::string Length(std::size_t n) {
  std::string out;
  do {
    std::uint8_t byte = std::uint8_t(n % 128);
    n /= 128;
    if (n) byte |= 0x80;
    out.push_back(char(byte));
  } while (n);
  return out;
}
}  // namespace

TEST(BrokerAnswers, AValidStreamIsUnderstoodWhateverPiecesItArrivesIn) {
  const std::string stream = kAccepted +
                             "\x40\x02\x00\x01"
                             "\xD0\x00"
                             "\x40\x02\xFF\xFE"s;
  for (std::size_t piece = 1; piece <= stream.size(); ++piece) {
    const Outcome o = Feed(stream, piece);
    EXPECT_EQ(o.answers, (std::vector<Kind>{Kind::Accepted, Kind::Confirmed, Kind::Pong, Kind::Confirmed})) << piece;
    EXPECT_EQ(o.fault, "");
  }
}

TEST(BrokerAnswers, EveryFirstByteOfAPacketEndsInANamedState) {
  for (int first = 0; first < 256; ++first) {
    SCOPED_TRACE(first);
    // As the broker's first packet, in place of its acceptance.
    const Outcome before = Feed(std::string(1, char(first)) + "\x02\x00\x00"s);
    EXPECT_TRUE(Named(before));
    EXPECT_EQ(before.answers.back(), first == 0x20 ? Kind::Accepted : Kind::Fault);
    if (first >> 4 != 2) {
      EXPECT_EQ(before.fault, "the broker did not acknowledge the connection");
    }
    // Once connected, with a two-byte body: only a PUBACK may carry one.
    const Outcome after = Feed(kAccepted + std::string(1, char(first)) + "\x02\x00\x01"s);
    EXPECT_TRUE(Named(after));
    ASSERT_EQ(after.answers.size(), 2u);
    EXPECT_EQ(after.answers[1], first == 0x40 ? Kind::Confirmed : Kind::Fault) << after.fault;
  }
  // The faults say what came.
  EXPECT_EQ(Feed(kAccepted + "\x30\x02\x00\x01"s).fault, "the broker sent an unexpected PUBLISH");
  EXPECT_EQ(Feed(kAccepted + "\x20\x02\x00\x00"s).fault, "the broker sent an unexpected CONNACK");
  EXPECT_EQ(Feed(kAccepted + "\x42\x02\x00\x01"s).fault, "the broker sent a malformed PUBACK (reserved flags set)");
  EXPECT_EQ(Feed(kAccepted + "\xD0\x02\x00\x01"s).fault, "the broker sent a malformed PINGRESP (not empty)");
  EXPECT_EQ(Feed(kAccepted + "\x40\x02\x00\x00"s).fault, "the broker sent a malformed PUBACK (packet identifier 0)");
  EXPECT_EQ(Feed(kAccepted + "\x40\x03\x00\x01\x00"s).fault, "the broker sent a malformed PUBACK (not 2 bytes long)");
}

TEST(BrokerAnswers, EveryReturnCodeAndAcknowledgeFlagOfTheAcceptanceIsNamed) {
  for (int code = 0; code < 256; ++code) {
    const Outcome o = Feed("\x20\x02\x00"s + char(code));
    EXPECT_TRUE(Named(o));
    if (code == 0)
      EXPECT_EQ(o.answers, std::vector<Kind>{Kind::Accepted});
    else if (code > 5)
      EXPECT_EQ(o.fault, "the broker refused: Connection Refused: unknown return code " + std::to_string(code) + ".");
    else
      EXPECT_EQ(o.fault.rfind("the broker refused: Connection Refused: ", 0), 0u) << code;
  }
  EXPECT_EQ(Feed("\x20\x02\x01\x00"s).answers, std::vector<Kind>{Kind::Accepted});  // session present
  EXPECT_EQ(Feed("\x20\x02\x02\x00"s).fault, "the broker sent a malformed CONNACK (reserved acknowledge flags set)");
  EXPECT_EQ(Feed("\x20\x03\x00\x00\x00"s).fault, "the broker sent a malformed CONNACK (not 2 bytes long)");
}

// A header is judged as soon as its length is complete: a packet larger than any a
// publisher needs is refused before its body is waited for or held.
TEST(BrokerAnswers, EveryLengthEdgeIsTakenWaitedForOrRefusedAtOnce) {
  const struct {
    std::size_t length;
    bool refused;
  } cases[] = {{0, false},     {1, false},     {127, false},  {128, false},    {16383, false},  {16384, false},
               {65535, false}, {65536, false}, {65537, true}, {2097151, true}, {2097152, true}, {268435455, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.length);
    for (const char type : {'\x20', '\x40', '\x30'}) {
      const std::string header = std::string(1, type) + Length(c.length);
      const std::string before = type == '\x20' ? "" : kAccepted;
      const Outcome headerOnly = Feed(before + header);
      EXPECT_TRUE(Named(headerOnly));
      if (c.refused) {
        EXPECT_EQ(headerOnly.fault, "the broker sent an oversized packet (" + std::to_string(c.length) + " bytes)");
        continue;
      }
      if (c.length > 0) {
        EXPECT_EQ(headerOnly.fault, "") << "waits for the body";
      }
      // The body streamed in 64 KiB reads: never more than the bound held, then judged.
      const Outcome whole = Feed(before + header + std::string(c.length, '\x01'), 65536);
      EXPECT_TRUE(Named(whole));
      EXPECT_EQ(whole.answers.back(), Kind::Fault) << "no such packet is right but for the lengths 2 of its kind";
    }
  }
  // A fifth length byte is no length.
  EXPECT_EQ(Feed("\x20\xFF\xFF\xFF\xFF\x01"s).fault,
            "the broker sent a malformed packet (its length takes more than 4 bytes)");
  EXPECT_EQ(Feed("\x20\x80\x80\x80\x80"s).fault,
            "the broker sent a malformed packet (its length takes more than 4 bytes)");
  // A flood of well-formed answers is taken as it comes and holds nothing.
  std::string pongs;
  for (int i = 0; i < 200000; ++i) pongs += "\xD0\x00"s;
  const Outcome flood = Feed(kAccepted + pongs, 65536);
  EXPECT_EQ(flood.answers.size(), 200001u);
  EXPECT_LE(flood.mostHeld, 65536u);
}

TEST(BrokerAnswers, RandomBytesAtEveryOffsetOfAValidStreamEndInANamedState) {
  const std::string stream = kAccepted +
                             "\x40\x02\x00\x01"
                             "\xD0\x00"
                             "\x40\x02\x01\x00"
                             "\x40\x02\x00\x03"s;
  std::mt19937 random(20240611);
  int faults = 0;
  for (std::size_t offset = 0; offset < stream.size(); ++offset) {
    for (int trial = 0; trial < 64; ++trial) {
      std::string bytes = stream;
      bytes[offset] = char(random() & 0xFF);
      // and a random tail after it, up to 8 bytes
      for (unsigned tail = random() % 9; tail > 0; --tail) bytes.push_back(char(random() & 0xFF));
      for (const std::size_t piece : {std::string::npos, std::size_t(1)}) {
        const Outcome o = Feed(bytes, piece);
        ASSERT_TRUE(Named(o)) << "offset " << offset << " trial " << trial;
        ASSERT_LE(o.answers.size(), bytes.size());
        faults += !o.fault.empty();
      }
    }
  }
  EXPECT_GT(faults, 0);
  // Streams of nothing but noise.
  for (int trial = 0; trial < 2000; ++trial) {
    std::string noise(1 + random() % 64, '\0');
    for (char& c : noise) c = char(random() & 0xFF);
    ASSERT_TRUE(Named(Feed(noise))) << trial;
    ASSERT_TRUE(Named(Feed(kAccepted + noise))) << trial;
  }
}
