/*
 * Feeds byte streams into an AnswerQueue, cut and polluted in different ways, and checks that
 * exactly the whole 36-byte answers come out, in order. Bytes enter through append in pieces of
 * any size; take hands out one data answer at a time, while takeRaw fetches a version text after
 * expectText has been switched on. Junk bytes and dropped answers are counted separately, so the
 * tests can tell skipped noise from lost data.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "sensor/answer_framer.h"

using namespace vemo;

namespace {
using Bytes = std::vector<unsigned char>;

// A data answer whose words count up from `first`.
Bytes Answer(unsigned char first) {
  // Sync word 0x00AA, order word 5, then bytes that count up and wrap after 255. A counting
  // sequence never has 0xAA right after 0x00, so the payload holds no false sync word.
  Bytes a(36);
  a[0] = 0x00;
  a[1] = 0xAA;
  a[2] = 0x00;
  a[3] = 0x05;
  for (int i = 4; i < 36; ++i) a[i] = static_cast<unsigned char>(first + i);
  return a;
}

std::vector<Bytes> Drain(AnswerQueue& q) {
  std::vector<Bytes> out;
  unsigned char frame[36];
  while (q.take(frame)) out.emplace_back(frame, frame + 36);
  return out;
}
}  // namespace

TEST(AnswerFramer, OneAnswerCutAtEveryOffsetIsTakenOnceWhole) {
  const Bytes a = Answer(1);
  // Cuts 0 and 36 are included, so one of the two appends may be empty. Draining between them
  // proves that a partial answer is neither handed out nor lost.
  for (std::size_t cut = 0; cut <= a.size(); ++cut) {
    AnswerQueue q;
    q.append(a.data(), cut);
    auto got = Drain(q);
    q.append(a.data() + cut, a.size() - cut);
    auto rest = Drain(q);
    got.insert(got.end(), rest.begin(), rest.end());
    ASSERT_EQ(got.size(), 1u) << "cut at " << cut;
    EXPECT_EQ(got[0], a);
  }
}

TEST(AnswerFramer, JunkBeforeAndBetweenAnswersIsSkipped) {
  const Bytes late = Answer(9);
  struct Case {
    const char* name;
    Bytes junk;
  } cases[] = {
      {"none", {}},
      {"five bytes", {1, 2, 3, 4, 5}},
      {"a lone zero", {0x00}},
      {"a sync word with a bad order word", {0x00, 0xAA, 0x12, 0x34}},
      {"the tail of a frame", Bytes(late.begin() + 20, late.end())},
  };
  for (const Case& c : cases) {
    Bytes stream = c.junk;
    const Bytes a = Answer(1), b = Answer(2);
    stream.insert(stream.end(), a.begin(), a.end());
    stream.insert(stream.end(), c.junk.begin(), c.junk.end());
    stream.insert(stream.end(), b.begin(), b.end());
    AnswerQueue q;
    q.append(stream.data(), stream.size());
    auto got = Drain(q);
    ASSERT_EQ(got.size(), 2u) << c.name;
    EXPECT_EQ(got[0], a) << c.name;
    EXPECT_EQ(got[1], b) << c.name;
    // The junk is in the stream twice, before each answer, hence the factor of two.
    EXPECT_EQ(q.junkBytes(), 2 * c.junk.size()) << c.name;
    EXPECT_EQ(q.droppedFrames(), 0u) << c.name;
  }
}

TEST(AnswerFramer, AnIncompleteAnswerWaitsAndAFullQueueDropsTheOldestWholeAnswers) {
  AnswerQueue q;
  const Bytes a = Answer(3);
  q.append(a.data(), 35);
  unsigned char frame[36];
  EXPECT_FALSE(q.take(frame));
  // The failed take consumed nothing; all 35 bytes still wait for the last one.
  EXPECT_EQ(q.size(), 35u);

  // A backlog beyond the queue's bound, arriving in pieces that cut answers anywhere: what
  // is taken is the newest answers, each whole, in order; the rest is counted, not spliced.
  for (std::size_t piece : {std::size_t(1), std::size_t(7), std::size_t(35), std::size_t(37), std::size_t(500)}) {
    AnswerQueue full(100);
    Bytes stream;
    std::vector<Bytes> sent;
    for (int i = 0; i < 300; ++i) {
      sent.push_back(Answer(static_cast<unsigned char>(i)));
      // The payload repeats after 256 answers, so numbers 0 and 256 would be equal. The high byte
      // of the number keeps all 300 distinct. With room for 100, numbers 200 to 299 must remain.
      sent.back()[10] = static_cast<unsigned char>(i >> 8);
      stream.insert(stream.end(), sent.back().begin(), sent.back().end());
    }
    for (std::size_t at = 0; at < stream.size(); at += piece)
      full.append(stream.data() + at, std::min(piece, stream.size() - at));
    const auto got = Drain(full);
    ASSERT_EQ(got.size(), 100u) << "pieces of " << piece;
    EXPECT_EQ(full.droppedFrames(), 200u) << "pieces of " << piece;
    EXPECT_EQ(full.junkBytes(), 0u) << "pieces of " << piece;
    EXPECT_TRUE(std::equal(got.begin(), got.end(), sent.end() - 100)) << "pieces of " << piece;
  }
}

TEST(AnswerFramer, TheVersionTextIsTakenAsItComesBehindDataAnswersSentUnasked) {
  Bytes text(36, 'V');
  text[0] = 0x00;  // a text may begin with anything but the sync word
  const Bytes data = Answer(7);
  Bytes stream = data;
  stream.insert(stream.end(), data.begin(), data.end());
  stream.insert(stream.end(), text.begin(), text.end());
  // The stream is 108 bytes long. Cut 40 ends inside the second data answer, cut 80 eight bytes
  // into the text, and the last cut delivers everything at once.
  for (std::size_t cut : {std::size_t(0), std::size_t(40), std::size_t(80), stream.size()}) {
    AnswerQueue q;
    q.expectText(true);
    q.append(stream.data(), cut);
    unsigned char frame[36];
    bool got = q.takeRaw(frame);
    if (!got) {
      q.append(stream.data() + cut, stream.size() - cut);
      got = q.takeRaw(frame);
    }
    ASSERT_TRUE(got) << "cut at " << cut;
    EXPECT_EQ(Bytes(frame, frame + 36), text) << "cut at " << cut;
  }
}
