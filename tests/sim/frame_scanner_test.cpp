// Cutting the input stream into requests, whatever the PC or the wire sends.
#include <gtest/gtest.h>

#include "frame_scanner.h"
#include "test_client.h"

using namespace simtest;

namespace {

Bytes req(std::uint16_t order, std::uint16_t w2 = 0) { return frame({0x0055, order, w2}); }

Bytes cat(std::initializer_list<Bytes> parts) {
  Bytes out;
  for (const Bytes& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}

struct Chunk {
  // The arrival time is passed to the scanner as a number, so the time-out cases run without
  // waiting.
  Bytes bytes;
  std::int64_t atMs;
};

struct Case {
  const char* name;
  std::vector<Chunk> chunks;
  std::vector<std::uint16_t> orders;  // orders of the frames cut out, in order
};

TEST(FrameScanner, CutsRequestsFromAnyStream) {
  const Bytes a = req(3), b = req(4, 30);
  // Payload that looks like the start of a request ("00 55 00 05").
  const Bytes falseStart = {0x00, 0x55, 0x00, 0x05, 0x00, 0x00};
  // In the false start cases, six stray bytes look like a request with order 5. If the real frame
  // comes 100 ms later, its first 30 bytes complete that false frame, so 5 is cut out and 3 is
  // lost. After 1500 ms the stray bytes have been given up and the real frame is found whole.
  std::vector<Case> cases = {
      {"one frame", {{a, 0}}, {3}},
      {"two frames in one chunk", {{cat({a, b}), 0}}, {3, 4}},
      {"junk before a frame", {{cat({Bytes{0xEE, 0x00, 0xAA, 0x55}, a}), 0}}, {3}},
      {"answer sync is not a request", {{cat({frame({0x00AA, 3}), b}), 0}}, {4}},
      {"unknown order skipped", {{cat({frame({0x0055, 77}), a}), 0}}, {3}},
      {"frame split in three",
       {{Bytes(a.begin(), a.begin() + 1), 0},
        {Bytes(a.begin() + 1, a.begin() + 20), 5},
        {Bytes(a.begin() + 20, a.end()), 10}},
       {3}},
      {"false start joined by a quick frame (known limit)", {{falseStart, 0}, {a, 100}}, {5}},
      {"false start goes stale before the next frame", {{falseStart, 0}, {a, 1500}}, {3}},
  };
  // A frame cut at every offset.
  for (std::size_t cut = 1; cut < 36; ++cut) {
    // The cut runs from 1 to 35, so both pieces hold at least one byte.
    cases.push_back({"cut",
                     {{Bytes(b.begin(), b.begin() + static_cast<long>(cut)), 0},
                      {Bytes(b.begin() + static_cast<long>(cut), b.end()), 1}},
                     {4}});
  }
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // One scanner serves all chunks of a case, because it must keep an unfinished frame from one
    // feed to the next; a new one per case keeps leftovers apart.
    vemo_sim::FrameScanner scanner;
    std::vector<std::uint16_t> orders;
    for (const Chunk& ch : c.chunks) {
      for (const auto& f : scanner.feed(ch.bytes.data(), ch.bytes.size(), ch.atMs))
        orders.push_back(vemo_sim::frameWord(f, 1));
    }
    EXPECT_EQ(orders, c.orders);
  }
}

TEST(FrameScanner, CountsSkippedBytes) {
  vemo_sim::FrameScanner scanner;
  // The junk ends in 0x00, which is also the first byte of the sync word. The scanner must drop it
  // and start at the following 0x00, giving four skipped bytes and none pending.
  const Bytes junk = {0x01, 0x02, 0x03, 0x00};
  const Bytes stream = cat({junk, req(7)});
  EXPECT_EQ(scanner.feed(stream.data(), stream.size(), 0).size(), 1u);
  EXPECT_EQ(scanner.skipped(), 4u);
  EXPECT_EQ(scanner.pending(), 0u);
}

}  // namespace
