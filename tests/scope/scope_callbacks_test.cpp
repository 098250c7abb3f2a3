// The scope's control and panel callbacks: target toggles, range notices, help popups,
// chart clicks, big displays, closing the scope; some driven through the real widgets.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QLineEdit>
#include <QTest>
#include <QTimer>
#include <set>
#include <string>
#include <vector>

#include "platform/timeutil.h"
#include "scope/exchanges.h"
#include "scope/scope_callbacks.h"
#include "scope/scope_state.h"
#include "scope_helpers.h"
#include "sensor/parameter_block.h"

using namespace vemo;
using namespace scope_test;

namespace {
// The scope panel is shown for each test, as some tests click its widgets or close its window.
class ScopeCallbacks : public AppFixture {
 protected:
  void SetUp() override {
    AppFixture::SetUp();
    DisplayPanel(parapanel);
  }
};

int Commit(const char* callback, int control) { return RunCallback(callback, {parapanel, control, EVENT_COMMIT}); }

// Sets the control before the call, so the callback finds the new value there, as after a user's
// click.
int Toggle(const char* callback, int control, int on) {
  SetCtrlVal(parapanel, control, on);
  return RunCallback(callback, {parapanel, control, EVENT_VAL_CHANGED});
}

// Every name the scope's table binds, by rows or by help.
std::set<std::string> ScopeNames() {
  // A set, so a name found in both rows and help is tested once.
  std::set<std::string> names;
  const CallbackTable t = ScopeCallbackTable();
  for (const CallbackRow& r : t.rows) names.insert(r.name);
  for (const HelpRow& h : t.help) names.insert(h.name);
  return names;
}
}  // namespace

// Switching on EEPROM or FILE switches the other two off, and switching off the active one falls
// back to RAM. RAM itself cannot be switched off, so a target remains.
TEST_F(ScopeCallbacks, TargetTogglesKeepExactlyOneOn) {
  struct Step {
    const char* callback;
    int control, on;
    int target, ram, eeprom, file;
  };
  // The steps build on each other: a step starts from the buttons and target the one before left,
  // so their order matters. The later ones go from FILE to EEPROM and back without passing RAM,
  // which shows that the old button is cleared.
  const Step steps[] = {
      {"CBF_SelectRAM", PARAPANEL_RAM, 0, RAM, 1, 0, 0},  // RAM off: RAM stays
      {"CBF_SelectEEPROM", PARAPANEL_EEPROM, 1, EEPROM, 0, 1, 0},
      {"CBF_SelectEEPROM", PARAPANEL_EEPROM, 0, RAM, 1, 0, 0},  // EEPROM off: RAM, not FILE
      {"CBF_SelectFILE", PARAPANEL_FILE, 1, DATFILE, 0, 0, 1},
      {"CBF_SelectEEPROM", PARAPANEL_EEPROM, 1, EEPROM, 0, 1, 0},
      {"CBF_SelectFILE", PARAPANEL_FILE, 1, DATFILE, 0, 0, 1},
      {"CBF_SelectFILE", PARAPANEL_FILE, 0, RAM, 1, 0, 0},
      {"CBF_SelectFILE", PARAPANEL_FILE, 1, DATFILE, 0, 0, 1},
      {"CBF_SelectRAM", PARAPANEL_RAM, 1, RAM, 1, 0, 0},
  };
  EXPECT_EQ(target, RAM);
  int n = 0;
  for (const Step& s : steps) {
    SCOPED_TRACE(++n);
    EXPECT_EQ(Toggle(s.callback, s.control, s.on), 0);
    EXPECT_EQ(target, s.target);
    EXPECT_EQ(IntVal(PARAPANEL_RAM), s.ram);
    EXPECT_EQ(IntVal(PARAPANEL_EEPROM), s.eeprom);
    EXPECT_EQ(IntVal(PARAPANEL_FILE), s.file);
  }
}

// The same rules through real button clicks, which toggle the control and reach the callback by
// its binding to the control.
TEST_F(ScopeCallbacks, TargetTogglesThroughTheButtons) {
  auto click = [](int control) { QTest::mouseClick(widget(parapanel, control), Qt::LeftButton); };
  click(PARAPANEL_FILE);
  EXPECT_EQ(target, DATFILE);
  EXPECT_EQ(IntVal(PARAPANEL_RAM), 0);
  click(PARAPANEL_EEPROM);
  EXPECT_EQ(target, EEPROM);
  EXPECT_EQ(IntVal(PARAPANEL_FILE), 0);
  click(PARAPANEL_EEPROM);  // switched off
  EXPECT_EQ(target, RAM);
  EXPECT_EQ(IntVal(PARAPANEL_RAM), 1);
  click(PARAPANEL_RAM);  // switched off: stays on
  EXPECT_EQ(target, RAM);
  EXPECT_EQ(IntVal(PARAPANEL_RAM), 1);
}

// A notice only advises: the range is kept even when it is too small or reversed.
TEST_F(ScopeCallbacks, RangeChecksGiveAdvisoryNotices) {
  struct Case {
    const char* callback;
    int begControl, endControl, beg, end;
    const char* notice;  // nullptr = none
  };
  const char* const profile = " Notice:  \n The Profile range must be at least 25%.";
  const char* const analog = "Notice:  \n Analog output range must be higher than 10 units.";
  // What counts is end minus beginning: 44 - 20 = 24 draws the profile notice and 45 - 20 = 25
  // does not; for the analog output 9 draws it and 10 does not. Reversed ranges give a negative
  // difference, such as 10 - 90 = -80, and draw the notice too.
  const Case cases[] = {
      {"CBF_ProfileBegEnd", PARAPANEL_PROFILBEG, PARAPANEL_PROFILEND, 20, 44, profile},
      {"CBF_ProfileBegEnd", PARAPANEL_PROFILBEG, PARAPANEL_PROFILEND, 20, 45, nullptr},
      {"CBF_ProfileBegEnd", PARAPANEL_PROFILBEG, PARAPANEL_PROFILEND, 50, 50, profile},
      {"CBF_ProfileBegEnd", PARAPANEL_PROFILBEG, PARAPANEL_PROFILEND, 90, 10, profile},
      {"CBF_AnaOutBegEnd", PARAPANEL_ANAOUTBEG, PARAPANEL_ANAOUTEND, 100, 109, analog},
      {"CBF_AnaOutBegEnd", PARAPANEL_ANAOUTBEG, PARAPANEL_ANAOUTEND, 100, 110, nullptr},
      {"CBF_AnaOutBegEnd", PARAPANEL_ANAOUTBEG, PARAPANEL_ANAOUTEND, 200, 100, analog},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.beg << " to " << c.end);
    // Notices pile up in the shared list, so it is emptied for the count to hold for this case
    // alone.
    dialogs().shown.clear();
    SetCtrlVal(parapanel, c.begControl, c.beg);
    SetCtrlVal(parapanel, c.endControl, c.end);
    EXPECT_EQ(Commit(c.callback, c.endControl), 0);
    if (c.notice) {
      ASSERT_EQ(dialogs().shown.size(), 1u);
      EXPECT_EQ(dialogs().shown[0].title, "INFO!");
      EXPECT_EQ(dialogs().shown[0].text, c.notice);
    } else {
      EXPECT_TRUE(dialogs().shown.empty());
    }
    // The values stay as entered.
    EXPECT_EQ(IntVal(c.begControl), c.beg);
    EXPECT_EQ(IntVal(c.endControl), c.end);
  }
  // The last case, 200 to 100, drew a notice and still reached the variables.
  EXPECT_EQ(anaoutbeg, 200);
  EXPECT_EQ(anaoutend, 100);
}

// Walks through the table itself, so a callback added later is covered too: it needs a help text
// or a place in withoutHelp.
TEST_F(ScopeCallbacks, RightClickShowsHelpAndNothingElse) {
  const std::set<std::string> withoutHelp = {"CBF_DispGFBig", "CBF_DispVecBig", "CBF_PARAP", "CBF_GFPANEL",
                                             "CBF_VECPANEL"};
  for (const std::string& name : ScopeNames()) {
    SCOPED_TRACE(name);
    const bool helpless = withoutHelp.count(name) > 0;
    EXPECT_EQ(CallbackHelpText(name).empty(), helpless) << "only big displays and panels have no help";
    if (helpless) continue;
    dialogs().shown.clear();
    // Polling on and target EEPROM differ from what STOP and the RAM and FILE buttons would leave,
    // so a callback that acted on the right click would show.
    scopePolling = 1;
    target = EEPROM;
    EXPECT_EQ(RunCallback(name, {parapanel, 0, EVENT_RIGHT_CLICK}), 0);
    ASSERT_EQ(dialogs().shown.size(), 1u);
    EXPECT_EQ(dialogs().shown[0].title, name == "CBF_DispGF" ? "Info" : "INFO!");
    EXPECT_EQ(dialogs().shown[0].text, CallbackHelpText(name));
    EXPECT_EQ(scopePolling, 1) << "a right click on STOP only gives help";
    EXPECT_EQ(target, EEPROM);
  }
  // Both are globals, so they are put back for the tests that follow.
  scopePolling = 0;
  target = RAM;
}

TEST_F(ScopeCallbacks, HelpTextsAreKeptByteForByte) {
  // Odd spaces and line breaks belong to the text: a leading space, or the double space after
  // CH_DIR, must stay as it is.
  const std::pair<const char*, const char*> samples[] = {
      {"CBF_ButtonStop", " Stops data transfer from sensor to PC.\n Shortcut Key: F12. "},
      {"CBF_Evalmode", "See Manual."},
      {"CBF_ExternTeach", "See Manual."},
      {"CBF_BarChDif", " Displays the RAW values of CH_REF, CH_DIR  and CH_DIF."},
      {"CBF_EditPmode",
       " Select the operating mode of automatic power correction at the transmitter unit. \n "
       "STAT: Transmitter power is constantly kept at the POWER-SLIDER value. \n DYN : "
       "Transmitter power is dynamically tuned in accordance with the amount of radiation that "
       "\n       is diffusely reflected from the target. Sensor should not exceed the dynamic "
       "range."},
      {"CBF_ButtonCalibrate", " Button to calibrate the sensor "},
      {"CBF_ButtonConnect", " Open a panel to select an interface protocol."},
      {"CBF_EditCommunicationProtocol", " Select RS232 or TCP/IP Interface. "},
      {"CBF_ButtonAssignConSetToSensor", " Accept settings and close panel."},
      {"CBF_StringConfIpAdress", " Select a Server by name or IP address."},
  };
  for (auto [name, text] : samples) EXPECT_EQ(CallbackHelpText(name), text) << name;
  EXPECT_EQ(CallbackHelpText("CBF_ButtonTeachDataTo"),
            " Current measured values are assigned to the \n TEACH TABLE row selected in the "
            "No.: function field.");
  // Every help text of the connection and connection-set panels is there too.
  for (const char* name :
       {"CBF_EditSelectComPort", "CBF_StringIpAdress", "CBF_StringPortNumber", "CBF_ButtonTryToConnect",
        "CBF_ButtonAccept", "CBF_ButtonDiscard", "CBF_EditID", "CBF_EditConfComProtocol", "CBF_EditSelectConfComPort",
        "CBF_StringConfPortNumber", "CBF_ButtonConfTryToConnect"})
    EXPECT_NE(CallbackHelpText(name), "") << name;
  // An unknown name gives an empty text, the same answer as for a callback without help, which is
  // why the loop above can find a missing entry by comparing with an empty string.
  EXPECT_EQ(CallbackHelpText("CBF_NoSuchCallback"), "");
}

TEST_F(ScopeCallbacks, RightClickOnTheRealWidgets) {
  struct Case {
    int control;
    const char* title;
  };
  const Case cases[] = {{PARAPANEL_GF, "Info"},
                        {PARAPANEL_NORM, "INFO!"},
                        {PARAPANEL_SEND, "INFO!"},
                        {PARAPANEL_TRIGGER, "INFO!"},
                        {PARAPANEL_CALIBRATE, "INFO!"}};
  SetCtrlVal(parapanel, PARAPANEL_SOURCE, 0);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.title);
    dialogs().shown.clear();
    QWidget* w = widget(parapanel, c.control);
    // A control that is hidden in the present mode is shown first, so the click can reach it.
    SetCtrlAttribute(parapanel, c.control, ATTR_VISIBLE, 1);
    // The text part of a spin box is a line edit of its own, and the click has to go to that
    // child.
    if (auto* spin = qobject_cast<QAbstractSpinBox*>(w)) w = spin->findChild<QLineEdit*>();
    QTest::mouseClick(w, Qt::RightButton);
    ASSERT_EQ(dialogs().shown.size(), 1u);
    EXPECT_EQ(dialogs().shown[0].title, c.title);
  }
}

TEST_F(ScopeCallbacks, ChartClicksSetTheScalingFlags) {
  struct Case {
    const char* callback;
    std::uint16_t* flag;
  };
  // Three charts share scale, while the profile chart has its own flag.
  const Case cases[] = {{"CBF_GraphRaw1", &scale},
                        {"CBF_GraphNormInt", &scale},
                        {"CBF_GraphGF", &scale},
                        {"CBF_GraphProfile", &scaleprof}};
  // No valid profile values: the automatic redraw below then sets 0 + 2 = 2 points per screen,
  // which cannot be mistaken for the 151 of the fixed range.
  anzprof = 0;
  for (const Case& c : cases) {
    *c.flag = 0;
    RunCallback(c.callback, {parapanel, 0, EVENT_LEFT_DOUBLE_CLICK});
    EXPECT_EQ(*c.flag, 1);
    // Commit is not a scaling event, so the flag keeps its 1 until a single click clears it.
    RunCallback(c.callback, {parapanel, 0, EVENT_COMMIT});
    EXPECT_EQ(*c.flag, 1);
    RunCallback(c.callback, {parapanel, 0, EVENT_LEFT_CLICK});
    EXPECT_EQ(*c.flag, 0);
  }
  // The profile chart redraws at once.
  int pps = -1;
  RunCallback("CBF_GraphProfile", {parapanel, PARAPANEL_GRAPHPROFILE, EVENT_LEFT_DOUBLE_CLICK});
  GetCtrlAttribute(parapanel, PARAPANEL_GRAPHPROFILE, ATTR_POINTS_PER_SCREEN, &pps);
  EXPECT_EQ(pps, 2);
  RunCallback("CBF_GraphProfile", {parapanel, PARAPANEL_GRAPHPROFILE, EVENT_LEFT_CLICK});
  GetCtrlAttribute(parapanel, PARAPANEL_GRAPHPROFILE, ATTR_POINTS_PER_SCREEN, &pps);
  EXPECT_EQ(pps, 151);
  // A double click on the real GF chart: a click, then the double click.
  scale = 0;
  SetCtrlVal(parapanel, PARAPANEL_SOURCE, 2);
  RunCallback("CBF_SelectSource", {parapanel, PARAPANEL_SOURCE, EVENT_COMMIT});
  // The leading click clears scale and the double click sets it, so 1 at the end shows that the
  // double click was handled after the click.
  QTest::mouseDClick(widget(parapanel, PARAPANEL_GRAPHGF), Qt::LeftButton);
  EXPECT_EQ(scale, 1);
  scale = 0;
}

TEST_F(ScopeCallbacks, BigDisplaysOpenOnDoubleClickAndHideOnRightClickOrClose) {
  struct Case {
    const char *open, *closeBig, *panelCallback;
    int* panel;
  };
  const Case cases[] = {{"CBF_DispGF", "CBF_DispGFBig", "CBF_GFPANEL", &gfpanel},
                        {"CBF_DispVec", "CBF_DispVecBig", "CBF_VECPANEL", &vecpanel}};
  for (const Case& c : cases) {
    RunCallback(c.open, {parapanel, 0, EVENT_LEFT_CLICK});
    EXPECT_FALSE(IsPanelVisible(*c.panel));
    RunCallback(c.open, {parapanel, 0, EVENT_LEFT_DOUBLE_CLICK});
    EXPECT_TRUE(IsPanelVisible(*c.panel));
    RunCallback(c.closeBig, {*c.panel, 0, EVENT_RIGHT_CLICK});
    EXPECT_FALSE(IsPanelVisible(*c.panel));
    EXPECT_TRUE(dialogs().shown.empty()) << "no help on the big displays";
    // Both ways of closing go through the panel callback; the panel is displayed again each time,
    // since the step before has hidden it.
    for (int event : {EVENT_RIGHT_CLICK, EVENT_CLOSE}) {
      DisplayPanel(*c.panel);
      EXPECT_EQ(RunCallback(c.panelCallback, {*c.panel, 0, event}), 0);
      EXPECT_FALSE(IsPanelVisible(*c.panel));
    }
    DisplayPanel(*c.panel);
    RunCallback(c.panelCallback, {*c.panel, 0, EVENT_LEFT_CLICK});
    EXPECT_TRUE(IsPanelVisible(*c.panel));
    HidePanel(*c.panel);
  }

  // Through the widgets: double click on the GF display, then close the big window.
  SetCtrlVal(parapanel, PARAPANEL_SOURCE, 2);
  RunCallback("CBF_SelectSource", {parapanel, PARAPANEL_SOURCE, EVENT_COMMIT});
  // The mouse events go to the line edit inside the GF display, so it is looked up and checked
  // before the click.
  QWidget* gf = widget(parapanel, PARAPANEL_GF)->findChild<QLineEdit*>();
  ASSERT_NE(gf, nullptr);
  QTest::mouseDClick(gf, Qt::LeftButton);
  EXPECT_TRUE(IsPanelVisible(gfpanel));
  widget(gfpanel, GFPANEL_GF)->window()->close();
  EXPECT_FALSE(IsPanelVisible(gfpanel));
}

TEST_F(ScopeCallbacks, ClosingTheScopeStopsPollingAndReturnsToTheMainWindow) {
  // The main window is hidden first, so finding it visible below shows that closing brought it
  // back.
  HidePanel(mainpanel);
  scopePolling = 1;
  widget(parapanel, PARAPANEL_GO)->window()->close();
  EXPECT_EQ(scopePolling, 0);
  EXPECT_FALSE(IsPanelVisible(parapanel));
  EXPECT_TRUE(IsPanelVisible(mainpanel));

  scopePolling = 1;
  EXPECT_EQ(RunCallback("CBF_PARAP", {parapanel, 0, EVENT_RIGHT_CLICK}), 0);
  EXPECT_EQ(scopePolling, 1) << "only closing acts";
  scopePolling = 0;
}

TEST_F(ScopeCallbacks, StopEndsPollingAndSourceHidesTheProfile) {
  scopePolling = 1;
  Commit("CBF_ButtonStop", PARAPANEL_STOP);
  EXPECT_EQ(scopePolling, 0);

  // Shown beforehand, so the check below sees the source callback hide it.
  SetCtrlAttribute(parapanel, PARAPANEL_GRAPHPROFILE, ATTR_VISIBLE, 1);
  SetCtrlVal(parapanel, PARAPANEL_SOURCE, 3);
  Commit("CBF_SelectSource", PARAPANEL_SOURCE);
  EXPECT_EQ(Visible(PARAPANEL_GRAPHPROFILE), 0);
  EXPECT_EQ(Visible(PARAPANEL_GRAPHRAW), 1);
  EXPECT_EQ(Visible(PARAPANEL_GRAPHNORM), 0);
}

TEST_F(ScopeCallbacks, ModeRingsApplyTheirRulesOnCommit) {
  // Trigger through the ring as the user picks it.
  auto* ring = qobject_cast<QComboBox*>(widget(parapanel, PARAPANEL_TRIGGER));
  ASSERT_NE(ring, nullptr);
  // Dimmed beforehand, so a 0 below comes from the trigger's callback and not from the start
  // state.
  SetCtrlAttribute(parapanel, PARAPANEL_STTRSH, ATTR_DIMMED, 1);
  // setCurrentIndex does not emit activated, which Qt sends only for a choice by the user, so the
  // test emits it itself.
  ring->setCurrentIndex(1);
  emit ring->activated(1);
  EXPECT_EQ(Dimmed(PARAPANEL_STTRSH), 0);
  EXPECT_EQ(Visible(PARAPANEL_PROFILE), 1);

  // Power mode: DYN dims the power slide, STAT frees it.
  for (int pm : {1, 0}) {
    // pm is both the ring's value and the expected dimming: 1 is DYN, 0 is STAT. The order ends
    // with the slide free.
    SetCtrlVal(parapanel, PARAPANEL_PMOD, pm);
    Commit("CBF_EditPmode", PARAPANEL_PMOD);
    EXPECT_EQ(Dimmed(PARAPANEL_POWER), pm);
    EXPECT_EQ(pmod, pm);
  }

  // Evaluation mode GF and external teach on.
  SetCtrlVal(parapanel, PARAPANEL_EVALMODE, 1);
  Commit("CBF_Evalmode", PARAPANEL_EVALMODE);
  EXPECT_EQ(IntVal(PARAPANEL_SOURCE), 2);
  EXPECT_EQ(ColumnLabel(3), "PP TOL");
  SetCtrlVal(parapanel, PARAPANEL_EXTTEACH, 1);
  Commit("CBF_ExternTeach", PARAPANEL_EXTTEACH);
  // External teach takes the EXT items out of the trigger ring, which leaves two.
  EXPECT_EQ(ring->count(), 2);
}

TEST_F(ScopeCallbacks, SendKeepsTheButtonsDimmedHalfASecondGetRestoresAtOnce) {
  // With FILE as target no sensor is involved; the file dialog is cancelled.
  Toggle("CBF_SelectFILE", PARAPANEL_FILE, 1);
  struct Sample {
    int send = -1, stop = -1;
  } during;
  // Commit returns only after half a second, so the timer can look at the buttons halfway through,
  // provided the callback keeps handling events while it waits. If the timer did not fire in time,
  // the -1 start values would fail the checks.
  QTimer::singleShot(250, [&] {
    during.send = Dimmed(PARAPANEL_SEND);
    during.stop = Dimmed(PARAPANEL_STOP);
  });
  double t0 = Timer();
  Commit("CBF_ButtonSend", PARAPANEL_SEND);
  EXPECT_GE(Timer() - t0, 0.5);
  EXPECT_EQ(during.send, 1);
  EXPECT_EQ(during.stop, 0);
  EXPECT_EQ(Dimmed(PARAPANEL_SEND), 0);
  ASSERT_EQ(dialogs().fileRequests.size(), 1u) << "SEND to FILE asks for a file";

  t0 = Timer();
  Commit("CBF_ButtonGet", PARAPANEL_GET);
  // The bound lies below SEND's half second, so a GET with the same wait would fail.
  EXPECT_LT(Timer() - t0, 0.4);
  // The list is not cleared in between, so the count covers SEND and GET.
  EXPECT_EQ(dialogs().fileRequests.size(), 2u) << "GET from FILE asks for a file";
  EXPECT_EQ(Dimmed(PARAPANEL_GET), 0);
  EXPECT_EQ(Dimmed(PARAPANEL_GO), 0);
}
