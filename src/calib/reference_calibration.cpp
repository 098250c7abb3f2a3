/*
 * Calibrates the sensor on a reference target by searching for the power that brings the stronger
 * channel close to kLevelTarget. OpenCalibration must come first, because it saves the scope's
 * modes, which the search overwrites and ChangePanelCalib restores. A search that ends inside the
 * window leads to one measurement with the longest average, and its channel values go to the
 * sensor with the power as confirmation. Control passes between the steps through two shared
 * flags, comecho for the link and calibok for the measurement.
 */
#include "calib/reference_calibration.h"

#include <algorithm>
#include <cstdint>

#include "calib/calib_hooks.h"
#include "calib/calib_state.h"
#include "platform/dialogs.h"
#include "platform/ui_runtime.h"
#include "sensor/command_exchanges.h"
#include "sensor/frame_codec.h"
#include "sensor/link.h"
#include "sensor/parameter_block.h"
#include "ui/controls.h"
#include "ui/panel_handles.h"

namespace vemo {

namespace {
constexpr int kSearchRounds = 10;
constexpr std::uint16_t kMaxPower = 1000;
constexpr std::uint16_t kSearchAverage = 4096;
constexpr std::uint16_t kFinalAverage = 0x8000;  // the longest average the sensor has

// One data answer into the live values and calibpanel's displays; false after a time-out.
bool MeasureChannels() {
  if (!FetchLiveValues()) return false;
  SetCtrlVal(calibpanel, CALIBPANEL_CHDIR, unsigned(dataChDir));
  SetCtrlVal(calibpanel, CALIBPANEL_CHREF, unsigned(dataChRef));
  return true;
}

void ShowPower() {
  SetCtrlVal(calibpanel, CALIBPANEL_POWER, unsigned(power));
  CalibScope().showPower(power);
}
}  // namespace

void OpenCalibration() {
  scopePolling = 0;
  calibok = 0;
  // Saved before any calibration step changes them. A second call while calibrating would save the
  // calibration's modes in their place.
  pmodold = pmod;
  averageold = average;
  evalmodeold = evalmode;
  triggerold = trigger;
  CalibScope().showScopePanel(false);
  DisplayPanel(calibpanel);
}

void RunReferenceCalibration() {
  CalibScope().dimExchangeButtons(1);
  SetCtrlAttribute(calibpanel, CALIBPANEL_START, ATTR_CMD_BUTTON_COLOR, VAL_RED);
  StartCalibrationRef100();
  if (comecho == 1 && calibok == 1) {
    ConfirmCalibration();
    if (comecho == 1)
      MessagePopup("ATTENTION!",
                   " Calibration successful! \n Calibration factors were sent to the EEPROM of "
                   "the sensor. \n Press CLOSE CALIBRATION to leave calibration panel. \n Press "
                   "CALIBRATE TO OTHER SYSTEM to calibrate sensor to another system.");
  }
  SetCtrlAttribute(calibpanel, CALIBPANEL_START, ATTR_CMD_BUTTON_COLOR, VAL_LT_GRAY);
  CalibScope().dimExchangeButtons(0);
}

void StartCalibrationRef100() {
  if (!ConfirmPopup("START CALIBRATION!",
                    " Make sure that the sensor shines \n on the reference target with gloss "
                    "factor 100 units! "))
    return;
  pmod = 0;
  average = kSearchAverage;
  evalmode = 1;
  trigger = 0;
  power = 512;
  std::uint16_t step = 512;
  CalibScope().showParameters();

  int m = 0;
  for (int round = 0; round < kSearchRounds; ++round) {
    // Sent at the start of each round, so the measurement below belongs to the power chosen by the
    // round before.
    SendCalibPara();
    if (comecho == 0) return;
    DelayWithEventProcessing(linkTimes.calibSearchSettle);  // before each search measurement
    if (!MeasureChannels()) return;
    ProcessSystemEvents();
    // Steering by the stronger channel keeps the weaker one at or below the same level.
    m = std::max(dataChRef, dataChDir);
    // Halving steps: the tenth measurement is taken at the final power.
    if (m > kLevelTarget)
      power = std::uint16_t(power - step / 2);
    else
      power = std::uint16_t(power + step / 2);
    // The steps alone could reach 512 + 511 = 1023. Downwards they end at 1, so the unsigned power
    // cannot wrap.
    power = std::min(power, kMaxPower);
    // The changes run 256, 128 and so on down to 1 in the ninth round; in the tenth, 1 / 2 is 0
    // and the power stays. If 512 is too weak and 768 too strong, the third round measures at 640.
    step /= 2;
    ShowPower();
  }
  if (m > kWindowLow && m < kWindowHigh) {
    CalibCanBeDone();
  } else {
    MessagePopup("ATTENTION!",
                 " Calibration can not be done. \n No proper power value can be find. \n Make "
                 "sure that sensor shines on the reference \n with gloss factor 100 units. \n "
                 "Make sure that the optical glasses are clean.");
    calibok = 0;
  }
}

void CalibCanBeDone() {
  // Only the average changes; the power stays as found. calibok is set after the answer has
  // arrived, and the level is not held against the window again.
  average = kFinalAverage;
  CalibScope().showParameters();
  SendCalibPara();
  if (comecho == 0) return;
  DelayWithEventProcessing(linkTimes.calibFinalSettle);  // the long average needs longer
  if (!MeasureChannels()) return;
  calibok = 1;
}

void ConfirmCalibration() {
  if (calibok != 1) return;
  // pp also carries the working parameters, so these three values are put in just before the frame
  // is written.
  pp[0] = power;
  pp[1] = dataChDir;
  pp[2] = dataChRef;
  WriteFrameAndCheckEcho(ORD_CONFIRM_CALIB, 0, 5);
}

void ChangePanelCalib() {
  pmod = pmodold;
  average = averageold;
  evalmode = evalmodeold;
  trigger = triggerold;
  CalibScope().showParameters();
  // Sends the restored modes together with the power now in use. The panels close whether or not
  // the sensor answers.
  SendCalibPara();
  HidePanel(calibpanel);
  HidePanel(calibpanel2);
  HidePanel(scaleaxispanel);
  CalibScope().showScopePanel(true);
}

}  // namespace vemo
