// The scope's exchanges with a simulated sensor, driven through the buttons.
#include <QTimer>
#include <algorithm>
#include <cstring>

#include "integration/scope_session.h"
#include "platform/timeutil.h"
#include "scope/exchanges.h"
#include "scope/scope_state.h"
#include "sensor/frame_codec.h"
#include "sensor/parameter_block.h"

using namespace vemo;

namespace {

// The parameter of the fixture picks the link: the suite below runs these tests once over TCP and
// once over a pseudo-terminal, so they may check only what holds on both. Faults are set after
// Connect, so that connecting itself goes undisturbed.
class Exchanges : public ScopeSession {};

// Words 0 to 15 are the parameters; 31 rows of four words follow from word 16. Cell k of row r
// holds 10r + k + 1, so no two cells are equal and a shifted or swapped row shows: row 30, cell 3
// is word 139 and holds 304.
vemo_sim::Block SampleBlock(std::uint16_t evalmodeWord) {
  vemo_sim::Block b{};
  const std::uint16_t params[16] = {640, 0, 32, evalmodeWord, 12, 150, 7, 1, 0, 0, 100, 900, 0, 400, 20, 80};
  for (int k = 0; k < 16; ++k) b[k] = params[k];
  for (int r = 0; r < 31; ++r)
    for (int k = 0; k < 4; ++k) b[16 + 4 * r + k] = std::uint16_t(10 * r + k + 1);
  return b;
}

// The frame the PC must send, from our own reading of the layout.
vemo_sim::Frame Request(std::uint16_t order, std::vector<std::uint16_t> words) {
  return vemo_sim::makeRequest(order, words);
}

TEST_P(Exchanges, GetFromRamFillsParametersAndTable) {
  Connect();
  sensor_->setRam(SampleBlock(0));
  Commit(parapanel, PARAPANEL_GET);
  const auto orders = sensor_->receivedOrders();
  // One parameter read and 31 row reads. Word 2 of a row request carries the row, counted from 0.
  ASSERT_EQ(orders.size(), 32u);
  EXPECT_EQ(orders[0], ORD_READ_PARA);
  for (int r = 0; r < 31; ++r) {
    EXPECT_EQ(orders[1 + r], ORD_READ_ROW);
    EXPECT_EQ(vemo_sim::frameWord(sensor_->received()[1 + r], 2), r);
  }
  EXPECT_EQ(power, 640);
  EXPECT_EQ(maxno, 7);
  double v = 0;
  GetCtrlVal(parapanel, PARAPANEL_POWER, &v);
  EXPECT_EQ(v, 640);
  // MakePoint takes the column, then the row, both counted from 1: (4, 31) is cell 3 of row 30 in
  // SampleBlock.
  GetTableCellVal(parapanel, PARAPANEL_TEACHTABLE, MakePoint(4, 31), &v);
  EXPECT_EQ(v, 304);  // NORM table: the words themselves
  EXPECT_EQ(Attr(parapanel, PARAPANEL_GET, ATTR_DIMMED), 0);
}

TEST_P(Exchanges, GetFromEepromLoadsItFirst) {
  Connect();
  sensor_->setEeprom(SampleBlock(1));
  Commit(parapanel, PARAPANEL_EEPROM);
  EXPECT_EQ(target, EEPROM);
  Commit(parapanel, PARAPANEL_GET);
  const auto orders = sensor_->receivedOrders();
  // One request more than from RAM: the load order has to go first, because the reads after it
  // return what is in the sensor's RAM by then.
  ASSERT_EQ(orders.size(), 33u);
  EXPECT_EQ(orders[0], ORD_LOAD_EEPROM);
  EXPECT_EQ(orders[1], ORD_READ_PARA);
  EXPECT_EQ(evalmode, 1);
  EXPECT_DOUBLE_EQ(cttDouble[30][3], 30.4);  // GF table in tenths
  EXPECT_EQ(sensor_->ram(), sensor_->eeprom());
}

TEST_P(Exchanges, SendToRamAndToEepromByteForByte) {
  Connect();
  SetCtrlVal(parapanel, PARAPANEL_POWER, 733);
  SetCtrlVal(parapanel, PARAPANEL_EVALMODE, 1);
  SetTableCellVal(parapanel, PARAPANEL_TEACHTABLE, MakePoint(1, 1), 55.5);
  // In mode 1 the table travels in tenths, and what lies beyond a tenth is cut, not rounded: 55.5
  // goes out as 555, and 12.36 as 123, not 124.
  SetTableCellVal(parapanel, PARAPANEL_TEACHTABLE, MakePoint(2, 31), 12.36);
  Commit(parapanel, PARAPANEL_SEND);
  auto frames = sensor_->received();
  ASSERT_EQ(frames.size(), 32u);
  // After the send, pp holds the words built from the panel. Words 0 and 3 are compared with the
  // values set above first, so that the frame comparison does not rest on pp alone.
  std::vector<std::uint16_t> params(pp, pp + 16);
  EXPECT_EQ(params[0], 733);
  EXPECT_EQ(params[3], 1);
  EXPECT_EQ(frames[0], Request(ORD_WRITE_PARA, params));
  for (std::uint16_t r = 0; r < 31; ++r) {
    std::vector<std::uint16_t> row = {r};
    for (int k = 0; k < 4; ++k) row.push_back(pp[16 + 4 * r + k]);
    const auto want = Request(ORD_WRITE_ROW, row);
    // A row frame defines words 0 to 6; the rest is whatever the buffer held.
    EXPECT_TRUE(std::equal(want.begin(), want.begin() + 14, frames[1 + r].begin())) << "row " << r;
  }
  EXPECT_EQ(sensor_->ram()[16], 555);
  EXPECT_EQ(sensor_->ram()[16 + 4 * 30 + 1], 123);
  // With RAM as the target no save order goes out, so the EEPROM must not have taken the new
  // POWER.
  EXPECT_NE(sensor_->eeprom()[0], 733);

  sensor_->clearReceived();
  Commit(parapanel, PARAPANEL_EEPROM);
  Commit(parapanel, PARAPANEL_SEND);
  frames = sensor_->received();
  ASSERT_EQ(frames.size(), 33u);
  // The save order is the last of 33 frames, after the parameters and all 31 rows, so the EEPROM
  // gets a complete block. It carries the parameter words once more.
  EXPECT_EQ(frames[32], Request(ORD_SAVE_EEPROM, params));
  EXPECT_EQ(sensor_->eeprom(), sensor_->ram());
}

TEST_P(Exchanges, SilentSensorDuringRowTenLeavesRowsBeforeItWritten) {
  Connect();
  SetTableCellVal(parapanel, PARAPANEL_TEACHTABLE, MakePoint(1, 10), 77);
  SetTableCellVal(parapanel, PARAPANEL_TEACHTABLE, MakePoint(1, 11), 88);
  // Mode 0 sends the cells as whole words, so 77 and 88 arrive unscaled. Panel rows 10 and 11 are
  // rows 9 and 10 on the wire.
  SetCtrlVal(parapanel, PARAPANEL_EVALMODE, 0);
  vemo_sim::Faults f;
  f.silenceAfterAnswers = 11;  // parameters and rows 0 to 9
  sensor_->setFaults(f);
  Commit(parapanel, PARAPANEL_SEND);
  const auto orders = sensor_->receivedOrders();
  ASSERT_EQ(orders.size(), 12u);  // row 10 went out, no answer came
  EXPECT_EQ(sensor_->ram()[16 + 4 * 9], 77);
  EXPECT_EQ(sensor_->ram()[16 + 4 * 10], 88);  // the sensor took row 10 but did not confirm it
  EXPECT_EQ(Status(), "TIMEOUT");
  std::string status;
  GetCtrlVal(interfacepanel, INTERFACEPANEL_STATUS, &status);
  EXPECT_EQ(status, "TIMEOUT");
  EXPECT_TRUE(IsPanelVisible(interfacepanel));
  EXPECT_EQ(Attr(interfacepanel, INTERFACEPANEL_ACCEPT, ATTR_DIMMED), 1);
  EXPECT_EQ(comecho, 0);
  // A successful try offers the settings again.
  sensor_->setFaults({});
  Commit(interfacepanel, INTERFACEPANEL_TRY);
  EXPECT_EQ(Status(), sensor_->options().version);
  EXPECT_EQ(Attr(interfacepanel, INTERFACEPANEL_ACCEPT, ATTR_DIMMED), 0);
}

TEST_P(Exchanges, WrongEchoStopsTheSendAtThatFrame) {
  Connect();
  vemo_sim::Faults f;
  // The parameter frame is still echoed correctly; the first row frame is not. Two frames have
  // therefore gone out when the send ends, and a wrong echo is reported like a missing one.
  f.wrongEcho = true;
  f.wrongEchoOrder = ORD_WRITE_ROW;
  sensor_->setFaults(f);
  Commit(parapanel, PARAPANEL_SEND);
  EXPECT_EQ(sensor_->receivedCount(), 2u);
  EXPECT_EQ(Status(), "TIMEOUT");
}

TEST_P(Exchanges, TimeoutOnTheParameterReadIsFollowedByOneRowRead) {
  Connect();
  vemo_sim::Faults f;
  f.ignoreOrder = ORD_READ_PARA;
  sensor_->setFaults(f);
  Commit(parapanel, PARAPANEL_GET);
  // Exactly one row read goes out after the failed parameter read, not 31, and the status still
  // tells of the timeout afterwards.
  EXPECT_EQ(sensor_->receivedOrders(), (std::vector<std::uint16_t>{ORD_READ_PARA, ORD_READ_ROW}));
  EXPECT_EQ(Status(), "TIMEOUT");
}

TEST_P(Exchanges, LiveLoopFillsDisplaysAndRunsUntilStop) {
  Connect();
  sensor_->setGfLevel(92.5, 0);
  bool dimmedWhileRunning = false, stopOperable = false;
  int cycles = 0;
  // The loop runs inside the Commit of GO below, so the look at the buttons and the STOP must come
  // from a timer that fires while the loop handles events. The findings go into locals and are
  // checked once the loop has ended.
  QTimer::singleShot(600, [&] {
    dimmedWhileRunning = Attr(parapanel, PARAPANEL_GO, ATTR_DIMMED) == 1 &&
                         Attr(parapanel, PARAPANEL_SEND, ATTR_DIMMED) == 1 &&
                         Attr(parapanel, PARAPANEL_PROFILE, ATTR_DIMMED) == 1;
    stopOperable = Attr(parapanel, PARAPANEL_STOP, ATTR_DIMMED) == 0;
    cycles = int(sensor_->receivedCount());
    Commit(parapanel, PARAPANEL_STOP);
  });
  Commit(parapanel, PARAPANEL_GO);  // returns when the loop has ended
  EXPECT_TRUE(dimmedWhileRunning);
  EXPECT_TRUE(stopOperable);
  EXPECT_EQ(scopePolling, 0);
  EXPECT_GE(cycles, 5);
  EXPECT_LE(int(sensor_->receivedCount()), cycles + 1);  // ends after the current cycle
  EXPECT_EQ(Attr(parapanel, PARAPANEL_GO, ATTR_DIMMED), 0);
  double gf = 0;
  GetCtrlVal(parapanel, PARAPANEL_GF, &gf);
  EXPECT_DOUBLE_EQ(gf, 92.5);
  GetCtrlVal(gfpanel, GFPANEL_GF, &gf);
  EXPECT_DOUBLE_EQ(gf, 92.5);
  EXPECT_DOUBLE_EQ(gfbuf[297], 92.5);
  EXPECT_DOUBLE_EQ(rawbuf[298], sensor_->liveValues().chDir);
  // The calibration's GF RAW display follows every live fetch.
  GetCtrlVal(calibpanel2, CALIBPANEL2_GFRAW, &gf);
  EXPECT_NEAR(gf, sensor_->liveValues().gfRaw / 10.0, 1e-9);
  EXPECT_EQ(Status(), sensor_->options().version);
}

TEST_P(Exchanges, LiveLoopEndsOnATimeout) {
  Connect();
  vemo_sim::Faults f;
  // Three cycles are answered and the fourth request is not, which makes four requests. No STOP is
  // pressed here: Commit returns only if the timeout ends the loop.
  f.silenceAfterAnswers = 3;
  sensor_->setFaults(f);
  Commit(parapanel, PARAPANEL_GO);
  EXPECT_EQ(scopePolling, 0);
  EXPECT_EQ(sensor_->receivedCount(), 4u);
  EXPECT_EQ(Status(), "TIMEOUT");
  EXPECT_TRUE(IsPanelVisible(interfacepanel));
}

TEST_P(Exchanges, ProfileWithOneBlockTimingOutIsStillDrawn) {
  Connect();
  vemo_sim::Faults f;
  f.ignoreOrder = ORD_READ_PROFILE;
  f.ignoreIndex = 4;
  sensor_->setFaults(f);
  // The buffer is cleared so that a skipped block can be told from a filled one. A block covers 16
  // points: block 4 is points 64 to 79, which stay 0, and point 80 is the first of block 5.
  std::memset(profileBuf, 0, sizeof profileBuf);
  Commit(parapanel, PARAPANEL_PROFILE);
  const auto orders = sensor_->receivedOrders();
  ASSERT_EQ(orders.size(), 11u);  // ten blocks and the data frame
  EXPECT_EQ(orders[10], ORD_READ_DATA);
  const auto profile = sensor_->profile();
  EXPECT_DOUBLE_EQ(profileBuf[0], profile[0] / 10.0);
  EXPECT_DOUBLE_EQ(profileBuf[64], 0.0);  // block 4 kept its old values
  EXPECT_DOUBLE_EQ(profileBuf[80], profile[80] / 10.0);
  EXPECT_EQ(anzprof, 150);
  EXPECT_EQ(Attr(parapanel, PARAPANEL_GRAPHPROFILE, ATTR_VISIBLE), 1);
  EXPECT_EQ(Status(), "TIMEOUT");
  // This local hides the global word block pp for the rest of the test. The value comes from the
  // data frame, which is still fetched after a block has timed out.
  double pp = 0;
  GetCtrlVal(parapanel, PARAPANEL_PP, &pp);
  EXPECT_DOUBLE_EQ(pp, sensor_->liveValues().pp / 10.0);
}

// Junk before every answer: both links take the answer from its sync word on, so values
// are neither shifted nor lost.
TEST_P(Exchanges, JunkBeforeEveryAnswerIsSkipped) {
  Connect();
  sensor_->setRam(SampleBlock(0));
  sensor_->setGfLevel(92.5, 0);
  vemo_sim::Faults f;
  f.garbageBytes = 5;
  sensor_->setFaults(f);
  Commit(parapanel, PARAPANEL_GET);
  EXPECT_EQ(Status(), sensor_->options().version);
  EXPECT_EQ(power, 640);
  EXPECT_EQ(maxno, 7);
  EXPECT_DOUBLE_EQ(cttDouble[30][3], 304);
  QTimer::singleShot(300, [] { Commit(parapanel, PARAPANEL_STOP); });
  Commit(parapanel, PARAPANEL_GO);
  EXPECT_EQ(Status(), sensor_->options().version);
  EXPECT_DOUBLE_EQ(dataGfDouble, 92.5);
  EXPECT_EQ(dataChDir, sensor_->liveValues().chDir);
}

TEST_P(Exchanges, SplitAnswersAreAssembled) {
  Connect();
  vemo_sim::Faults f;
  // Answers come in pieces of 10 bytes with 20 ms between them, so one read seldom holds a whole
  // answer. All 32 requests going out shows that no piece was taken for a failed answer.
  f.splitPieceBytes = 10;
  f.splitPauseMs = 20;
  sensor_->setFaults(f);
  Commit(parapanel, PARAPANEL_GET);
  EXPECT_EQ(sensor_->receivedCount(), 32u);
  EXPECT_EQ(Status(), sensor_->options().version);
}

INSTANTIATE_TEST_SUITE_P(Links, Exchanges, ::testing::Values(Wire::Tcp, Wire::Pty), LinkName);

}  // namespace

namespace {

// A suite is instantiated by fixture name, so a class of its own keeps these tests off the
// pseudo-terminal, where there is no TCP connection to drop or try again.
class TcpOnly : public ScopeSession {};

TEST_P(TcpOnly, SensorClosingTheConversationClearsTheFlagAndTheNextExchangeTimesOut) {
  Connect();
  ASSERT_EQ(tcpcon, 1);
  sensor_->dropClient();
  // The flag changes only while events are processed, so the wait has to pump them. It gives up
  // after 2 s, and the check below then fails instead of the test hanging.
  const double start = Timer();
  while (tcpcon && Timer() - start < 2.0) ProcessSystemEventsWaiting();
  EXPECT_EQ(tcpcon, 0);
  DisconnectTcpIp();  // nothing left to close
  Commit(parapanel, PARAPANEL_GET);
  EXPECT_EQ(Status(), "TIMEOUT");
  // Trying again connects anew.
  Commit(interfacepanel, INTERFACEPANEL_TRY);
  EXPECT_EQ(Status(), sensor_->options().version);
  EXPECT_EQ(tcpcon, 1);
}

TEST_P(TcpOnly, ALateAnswerIsNotTakenForTheNextOne) {
  Connect();
  vemo_sim::Faults late;
  late.lateAnswerMs = 1300;  // the wait is 1 s in tests
  sensor_->setFaults(late);
  Commit(parapanel, PARAPANEL_GO);  // the first data answer comes after the wait gave up
  EXPECT_EQ(Status(), "TIMEOUT");
  sensor_->setFaults({});
  // The wait gives up at 1.0 s, the answer is due at 1.3 s and this delay lasts until about 1.6 s.
  // The stale answer is thus already there when GET sends its first request.
  DelayWithEventProcessing(0.6);  // the late answer arrives meanwhile
  sensor_->setRam(SampleBlock(0));
  Commit(parapanel, PARAPANEL_GET);
  EXPECT_EQ(power, 640);
  EXPECT_EQ(maxno, 7);
  double v = 0;
  // Column 1 of row 2 is 10 * 1 + 0 + 1 = 11; an answer taken one request too late would put
  // another row's number here.
  GetTableCellVal(parapanel, PARAPANEL_TEACHTABLE, MakePoint(1, 2), &v);
  EXPECT_EQ(v, 11);
}

INSTANTIATE_TEST_SUITE_P(Links, TcpOnly, ::testing::Values(Wire::Tcp), LinkName);

}  // namespace
