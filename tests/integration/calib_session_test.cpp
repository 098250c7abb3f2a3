// Both calibrations against a simulated sensor, driven through the panels' buttons:
// what the sensor received, what the panels show, which popups came.
#include <algorithm>
#include <string>
#include <vector>

#include "calib/calib_helpers.h"
#include "calib/calib_state.h"
#include "integration/scope_session.h"
#include "scope/panel_values.h"
#include "sensor/frame_codec.h"
#include "sensor/parameter_block.h"

using namespace vemo;
using calib_test::Click;
using calib_test::SetPair;

namespace {

// Drives the reference calibration and the calibration to another system by clicking panel
// buttons, then compares the frames the simulated sensor received with frames built here from
// expected words. Each test first calls OpenCalibration, which connects and stores recognisable
// modes, so that a later close can be checked for giving them back. The scope's globals are shared
// state: the tests write some of them directly, and Params reads the rest when it builds an
// expected frame. Dialogs are recorded by the fixture and read back through Messages. Faults are
// set after the panel is open, so connecting does not use up the answers they count.
const std::string kStartQuestion =
    " Make sure that the sensor shines \n on the reference target with gloss factor 100 units! ";
const std::string kSuccess =
    " Calibration successful! \n Calibration factors were sent to the EEPROM of the sensor. \n "
    "Press CLOSE CALIBRATION to leave calibration panel. \n Press CALIBRATE TO OTHER SYSTEM to "
    "calibrate sensor to another system.";
const std::string kOutOfReach =
    " Calibration can not be done. \n No proper power value can be find. \n Make sure that "
    "sensor shines on the reference \n with gloss factor 100 units. \n Make sure that the "
    "optical glasses are clean.";

// The parameter words as the scope holds them now, with the given power and modes.
std::vector<std::uint16_t> Params(std::uint16_t pw, std::uint16_t pm, std::uint16_t avg, std::uint16_t ev,
                                  std::uint16_t tr) {
  // Word 0 is the power, word 1 pmod, word 2 the averaging, word 3 the evaluation mode and word 8
  // the trigger. The other words come from the globals at the moment of the call, so an
  // expectation built after a click uses their values after that click.
  return {pw, pm,       avg,       ev,        hold, intlim, maxno,     digitalout,
          tr, extteach, anaoutbeg, anaoutend, bias, sttrsh, profilbeg, profilend};
}

class CalibSession : public ScopeSession {
 protected:
  // Connected, with modes the calibration must give back, and the calibration panel open.
  void OpenCalibration() {
    // The modes are set after Connect so that nothing read while connecting can replace them. The
    // values 1, 64, 0 and 2 all differ from those the reference search sends (0, 4096, 1, 0), so a
    // mode that was not restored shows up.
    Connect();
    pmod = 1;
    average = 64;
    evalmode = 0;
    trigger = 2;
    SetPanelValues();
    Click(parapanel, PARAPANEL_CALIBRATE);
    // A failed ASSERT in this helper leaves the helper, not the calling test, which then goes on
    // with the panel in the wrong state.
    ASSERT_FALSE(IsPanelVisible(parapanel));
    ASSERT_TRUE(IsPanelVisible(calibpanel));
  }
  // Gives each plain message as "title|text" in the order shown. Questions have the kind "confirm"
  // and are left out, so a test can demand an empty list even after the start question was asked.
  std::vector<std::string> Messages() const {
    std::vector<std::string> m;
    for (const auto& d : const_cast<CalibSession*>(this)->dialogs().shown)
      if (d.kind == "message") m.push_back(d.title + "|" + d.text);
    return m;
  }
  // Also called after failed runs: the button must be light gray and usable again whichever way
  // the run ended.
  void ExpectButtonsBack(int panel, int button) {
    EXPECT_EQ(Attr(panel, button, ATTR_CMD_BUTTON_COLOR), VAL_LT_GRAY);
    EXPECT_EQ(Attr(panel, button, ATTR_DIMMED), 0);
  }
  // CLOSE on either panel: the saved modes go back to the sensor with the power kept.
  void CloseAndExpectModesBack(int panel, int control, std::uint16_t keptPower) {
    // Clearing first makes the count of one below cover the close alone.
    sensor_->clearReceived();
    Click(panel, control);
    const auto frames = sensor_->received();
    ASSERT_EQ(frames.size(), 1u);
    // The modes must come back in three places: in the frame sent to the sensor, in the globals,
    // and in the controls of the parameter panel.
    EXPECT_EQ(frames[0], vemo_sim::makeRequest(ORD_WRITE_PARA, Params(keptPower, 1, 64, 0, 2)));
    EXPECT_EQ(power, keptPower);
    EXPECT_EQ(pmod, 1);
    EXPECT_EQ(average, 64);
    EXPECT_EQ(evalmode, 0);
    EXPECT_EQ(trigger, 2);
    int shown = -1;
    GetCtrlVal(parapanel, PARAPANEL_POWER, &shown);
    EXPECT_EQ(shown, keptPower);
    GetCtrlVal(parapanel, PARAPANEL_AVERAGE, &shown);
    EXPECT_EQ(shown, 64);
    EXPECT_TRUE(IsPanelVisible(parapanel));
    EXPECT_FALSE(IsPanelVisible(calibpanel));
    EXPECT_FALSE(IsPanelVisible(calibpanel2));
  }
};

// Empty fixtures give the tests separate suite names, because INSTANTIATE_TEST_SUITE_P chooses the
// links per suite.
class ReferenceCalibration : public CalibSession {};
class ReferenceCalibrationFaults : public CalibSession {};
class OtherSystem : public CalibSession {};

// Default surface: CH_DIR = 6 counts per unit of power, CH_REF = 5.2.
TEST_P(ReferenceCalibration, SearchConvergesConfirmsAndCloseKeepsThePower) {
  OpenCalibration();
  EXPECT_EQ(scopePolling, 0);
  Click(calibpanel, CALIBPANEL_START);

  // The search halves its step from 256 to 1. CH_DIR is 3840 at power 640, after which the power
  // rises by 64, and 3852 at 642, after which it falls by 1 to end at 641.
  const std::uint16_t tried[10] = {512, 768, 640, 704, 672, 656, 648, 644, 642, 641};
  const auto frames = sensor_->received();
  // Ten rounds of a parameter write and a data request make 20 frames; a last write, a last data
  // request and the confirmation make 23.
  ASSERT_EQ(frames.size(), 23u);
  for (int i = 0; i < 10; ++i) {
    EXPECT_EQ(frames[2 * i], vemo_sim::makeRequest(ORD_WRITE_PARA, Params(tried[i], 0, 4096, 1, 0))) << "round " << i;
    EXPECT_EQ(vemo_sim::frameWord(frames[2 * i + 1], 1), ORD_READ_DATA);
  }
  // The found power is written once more with the averaging word at 0x8000 instead of 4096, and
  // the values confirmed to the sensor follow this last reading.
  EXPECT_EQ(frames[20], vemo_sim::makeRequest(ORD_WRITE_PARA, Params(641, 0, 0x8000, 1, 0)));
  EXPECT_EQ(vemo_sim::frameWord(frames[21], 1), ORD_READ_DATA);
  // The confirmation reuses the parameter layout, but words 1 and 2 carry the measured channels in
  // place of pmod and the averaging: 6 * 641 = 3846, and 5.2 * 641 = 3333.2, cut to 3333.
  auto confirm = Params(641, 0, 0x8000, 1, 0);
  confirm[1] = 3846;  // CH_DIR at 641
  confirm[2] = 3333;  // CH_REF
  EXPECT_EQ(frames[22], vemo_sim::makeRequest(ORD_CONFIRM_CALIB, confirm));
  ASSERT_TRUE(sensor_->calibConfirm());
  EXPECT_EQ(sensor_->calibConfirm()->power, 641);

  ASSERT_EQ(dialogs().shown.size(), 2u);
  EXPECT_EQ(dialogs().shown[0].kind, "confirm");
  EXPECT_EQ(dialogs().shown[0].title, "START CALIBRATION!");
  EXPECT_EQ(dialogs().shown[0].text, kStartQuestion);
  EXPECT_EQ(Messages(), std::vector<std::string>{"ATTENTION!|" + kSuccess});
  EXPECT_EQ(calibok, 1);
  int v = -1;
  GetCtrlVal(calibpanel, CALIBPANEL_POWER, &v);
  EXPECT_EQ(v, 641);
  GetCtrlVal(calibpanel, CALIBPANEL_CHDIR, &v);
  EXPECT_EQ(v, 3846);
  GetCtrlVal(calibpanel, CALIBPANEL_CHREF, &v);
  EXPECT_EQ(v, 3333);
  ExpectButtonsBack(calibpanel, CALIBPANEL_START);
  EXPECT_EQ(Attr(parapanel, PARAPANEL_GET, ATTR_DIMMED), 0);

  CloseAndExpectModesBack(calibpanel, CALIBPANEL_CLOSE, 641);
  // Word 0 of the sensor's memory is the power, so this checks what the sensor holds and not just
  // what was sent.
  EXPECT_EQ(sensor_->ram()[0], 641);
}

// A surface too weak for the window drives the power to full, one that is always too
// bright drives it down to 1; both end with the popup and without a confirmation.
TEST_P(ReferenceCalibrationFaults, SurfaceOutOfReachGivesThePopup) {
  struct Case {
    const char* name;
    double perPower;
    std::uint16_t finalPower;
  };
  OpenCalibration();
  // From 512 the steps 256 to 1 add up to 511. The weak surface would reach 1023 and is held at
  // 1000; the bright one ends at 512 - 511 = 1.
  for (const Case& c : {Case{"weak", 2.0, 1000}, Case{"bright", 5000.0, 1}}) {
    SCOPED_TRACE(c.name);
    auto opts = sensor_->options();
    opts.chDirPerPower = opts.chRefPerPower = c.perPower;
    sensor_->setOptions(opts);
    sensor_->clearReceived();
    dialogs().shown.clear();
    // Set to 1 beforehand, so the 0 expected below must come from this run.
    calibok = 1;
    Click(calibpanel, CALIBPANEL_START);
    const auto orders = sensor_->receivedOrders();
    // Ten rounds of two frames and nothing after them: the write with averaging 0x8000 is not sent
    // when the search fails.
    ASSERT_EQ(orders.size(), 20u);
    EXPECT_EQ(std::count(orders.begin(), orders.end(), ORD_CONFIRM_CALIB), 0);
    EXPECT_EQ(Messages(), std::vector<std::string>{"ATTENTION!|" + kOutOfReach});
    EXPECT_EQ(calibok, 0);
    EXPECT_EQ(power, c.finalPower);
    EXPECT_EQ(sensor_->ram()[0], c.finalPower);
    ExpectButtonsBack(calibpanel, CALIBPANEL_START);
  }
  EXPECT_FALSE(sensor_->calibConfirm());
}

TEST_P(ReferenceCalibrationFaults, TimeoutDuringTheSearchStopsIt) {
  OpenCalibration();
  vemo_sim::Faults f;
  f.silenceAfterAnswers = 5;  // the third data request stays unanswered
  sensor_->setFaults(f);
  Click(calibpanel, CALIBPANEL_START);
  // Order 1 is the parameter write and 5 the data request. The list ends at the unanswered
  // request, so there is no retry and no further round.
  EXPECT_EQ(sensor_->receivedOrders(), (std::vector<std::uint16_t>{1, 5, 1, 5, 1, 5}));
  EXPECT_EQ(Status(), "TIMEOUT");
  EXPECT_TRUE(IsPanelVisible(interfacepanel));
  EXPECT_TRUE(Messages().empty()) << "the time-out is the only report";
  EXPECT_EQ(calibok, 0);
  ExpectButtonsBack(calibpanel, CALIBPANEL_START);
}

TEST_P(ReferenceCalibrationFaults, WrongEchoOfTheConfirmationIsNoSuccess) {
  OpenCalibration();
  vemo_sim::Faults f;
  f.wrongEcho = true;
  // Limits the wrong echo to the confirmation, so the search before it runs normally. The scope
  // reports the bad echo as TIMEOUT although an answer came.
  f.wrongEchoOrder = ORD_CONFIRM_CALIB;
  sensor_->setFaults(f);
  Click(calibpanel, CALIBPANEL_START);
  EXPECT_EQ(sensor_->receivedOrders().back(), ORD_CONFIRM_CALIB);
  EXPECT_EQ(Status(), "TIMEOUT");
  EXPECT_TRUE(Messages().empty());
}

TEST_P(ReferenceCalibrationFaults, NoToTheStartQuestionChangesNothing) {
  OpenCalibration();
  // Queues a No for one question. Tests that queue nothing go on past the question, so they rely
  // on the default answer being Yes.
  dialogs().confirmAnswers.push_back(0);
  Click(calibpanel, CALIBPANEL_START);
  EXPECT_EQ(sensor_->receivedCount(), 0u);
  EXPECT_EQ(average, 64);
  EXPECT_EQ(pmod, 1);
}

// Anchors and three pairs whose lines have exact slopes (1.5, 1, 0.75, 1), so every
// entry of the table is known without rounding doubt.
int ExpectedEntry(int k) {
  if (k <= 200) return 3 * k / 2;
  if (k <= 600) return 300 + (k - 200);
  if (k <= 1000) return 700 + 3 * (k - 600) / 4;
  return k;
}

TEST_P(OtherSystem, TableGoesOutIn77FramesAndCloseRestoresTheModes) {
  OpenCalibration();
  // Set by hand in place of a reference calibration; the frames below must carry this power
  // unchanged.
  power = 641;
  dialogs().confirmAnswers.push_back(0);
  Click(calibpanel, CALIBPANEL_TOOTHERSYSTEM);
  EXPECT_EQ(sensor_->receivedCount(), 0u);
  EXPECT_TRUE(IsPanelVisible(calibpanel));

  // A nonzero start value makes the later check for 0 meaningful.
  gridok = 1;
  Click(calibpanel, CALIBPANEL_TOOTHERSYSTEM);
  EXPECT_EQ(dialogs().shown.back().title, "CONFIRM!");
  EXPECT_EQ(dialogs().shown.back().text, "Was CALIBRATION WITH REF=100 OK?");
  EXPECT_FALSE(IsPanelVisible(calibpanel));
  EXPECT_TRUE(IsPanelVisible(calibpanel2));
  ASSERT_EQ(sensor_->receivedCount(), 1u);
  EXPECT_EQ(sensor_->received()[0], vemo_sim::makeRequest(ORD_WRITE_PARA, Params(641, 1, 4096, 1, 0)));
  EXPECT_EQ(gridok, 0);

  Click(calibpanel2, CALIBPANEL2_RESET);
  SetPair(2, 20.0, 30.0);
  SetPair(3, 60.0, 70.0);
  SetPair(4, 100.0, 100.0);
  sensor_->clearReceived();
  dialogs().shown.clear();
  Click(calibpanel2, CALIBPANEL2_SEND);

  std::vector<std::uint16_t> table(1001);
  // The table has two grids: entries 0 to 499 stand for k = 0 to 998 in steps of 2, and entries
  // 500 to 1000 for k = 2000 to 20000 in steps of 36.
  for (int i = 0; i < 500; ++i) table[i] = ExpectedEntry(2 * i);
  for (int i = 0; i <= 500; ++i) table[500 + i] = ExpectedEntry(2000 + 36 * i);
  const auto frames = sensor_->received();
  ASSERT_EQ(frames.size(), 78u);
  EXPECT_EQ(frames[0], vemo_sim::makeRequest(ORD_CALIB_TABLE_BEGIN, Params(641, 1, 4096, 1, 0)));
  for (std::uint16_t b = 0; b < 77; ++b) {
    std::vector<std::uint16_t> words{b};
    // A block holds its number and 13 entries, and 77 * 13 = 1001 covers the table exactly, so the
    // last block needs no padding.
    words.insert(words.end(), table.begin() + 13 * b, table.begin() + 13 * b + 13);
    const auto want = vemo_sim::makeRequest(ORD_CALIB_TABLE_BLOCK, words);
    // Words 16 and 17 of a block frame are not defined.
    EXPECT_TRUE(std::equal(want.begin(), want.begin() + 32, frames[1 + b].begin())) << "block " << b;
  }
  EXPECT_EQ(sensor_->calibTable(), table);
  EXPECT_EQ(sensor_->calibTableBegins(), 1);
  EXPECT_EQ(Messages(), std::vector<std::string>{"INFO!|Calibration data were saved to EE."});
  ExpectButtonsBack(calibpanel2, CALIBPANEL2_SEND);

  CloseAndExpectModesBack(calibpanel2, CALIBPANEL2_CLOSE, 641);
}

TEST_P(OtherSystem, SilenceDuringTheTransferStopsAtThatFrame) {
  OpenCalibration();
  Click(calibpanel, CALIBPANEL_TOOTHERSYSTEM);
  vemo_sim::Faults f;
  // Twelve answers cover the begin frame and 11 blocks. Block 11 is the 13th frame, stays
  // unanswered, and must be the last one sent.
  f.silenceAfterAnswers = 12;  // the begin frame and blocks 0 to 10
  sensor_->setFaults(f);
  sensor_->clearReceived();
  Click(calibpanel2, CALIBPANEL2_SEND);
  EXPECT_EQ(sensor_->receivedCount(), 13u);
  EXPECT_EQ(Status(), "TIMEOUT");
  EXPECT_EQ(Messages(), std::vector<std::string>{"ATTENTION!|Calibration failed."});
  ExpectButtonsBack(calibpanel2, CALIBPANEL2_SEND);
}

INSTANTIATE_TEST_SUITE_P(Links, ReferenceCalibration, ::testing::Values(Wire::Tcp, Wire::Pty), LinkName);
INSTANTIATE_TEST_SUITE_P(Links, OtherSystem, ::testing::Values(Wire::Tcp, Wire::Pty), LinkName);
// The failures take the same paths on both links; one is enough.
INSTANTIATE_TEST_SUITE_P(Links, ReferenceCalibrationFaults, ::testing::Values(Wire::Tcp), LinkName);

}  // namespace
