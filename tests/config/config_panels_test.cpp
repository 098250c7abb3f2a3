// The configuration panels' rules: what is shown, dimmed and copied after the switches,
// the name checks, the folder dialog and the reminders when a panel closes.
#include <vemo_sim/simulator.h>
#include <QAbstractButton>
#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QTest>
#include <vector>

#include "config/config_support.h"
#include "monitor/config/config_callbacks.h"
#include "monitor/config/config_panels.h"
#include "monitor/record_state.h"
#include "monitor/recording_run.h"
#include "monitor/sensor_controls.h"
#include "monitor/sensor_view.h"
#include "platform/panel_registry.h"
#include "sensor/link.h"
#include "support/app_fixture.h"
#include "ui/controls.h"
#include "ui/panel_handles.h"

namespace {

using namespace vemo;
using namespace config_test;

// Click and Choose go through the widgets, so the callback runs as it does for a user. SetCtrlVal
// only places a value; a test that uses it then calls the rule or the callback itself, and can
// therefore look at a state before the rules have run.
class ConfigPanels : public AppFixture {
 protected:
  // A check box clicked as the user does: its callback gets the commit.
  void Click(int panel, int control) {
    auto* b = qobject_cast<QAbstractButton*>(widget(panel, control));
    ASSERT_NE(b, nullptr);
    // click() does nothing on a disabled button, so a dimmed switch has to be caught here.
    ASSERT_TRUE(b->isEnabled());
    b->click();
  }
  // A ring set by the user: the value, then its callback's commit.
  void Choose(int panel, int control, int index) {
    auto* c = qobject_cast<QComboBox*>(widget(panel, control));
    ASSERT_NE(c, nullptr);
    c->setCurrentIndex(index);
    // Qt emits activated only when a user picks an entry, not for setCurrentIndex, so the signal
    // is sent by hand. It is also sent when the index was already the current one.
    emit c->activated(index);
  }
  // The window's close box.
  static void CloseWindow(int panel) { PanelOf(panel)->root->close(); }
};

// The controls of sensor n that its enable switch shows and hides.
std::vector<std::pair<int, int>> FollowsEnable(int n) {
  // The port, the IP address and the port number are left out on purpose, since they depend on the
  // protocol as well. The sensor's names and its failure lamp are left out because they stay
  // visible when it is off.
  const SensorConfRowControls& r = ConfRowOf(n);
  const SensorBlockControls b = BlockOf(n);
  // Each control is kept with its panel, as a control number means something only together with
  // the panel it is on.
  std::vector<std::pair<int, int>> c;
  for (int k : {r.name, r.setValue, r.tolerance, r.fixSetValue, r.fixTol, r.enaReset, r.protocol})
    c.push_back({sensconfpanel, k});
  for (int k :
       {b.chart, b.setValue, b.tolerance, b.reset, b.gf, b.pp, b.mean, b.stdDev, b.badPercent, b.capability, b.status})
    c.push_back({b.panel, k});
  c.push_back({mainpanel, b.mainGf});
  c.push_back({mainpanel, b.mainVector});
  return c;
}

TEST_F(ConfigPanels, EnableSwitchShowsTheSensorsRowBlockAndOverviewByInterface) {
  const SensorConfRowControls& r = ConfRowOf(3);
  const SensorBlockControls b = BlockOf(3);
  // The lamp is lit without a run, by setting the flag and having the lamps drawn. It serves the
  // check further down that switching the sensor off does not hide a failure already shown.
  SetCtrlVal(b.panel, b.failure, 0);
  rec[3].failureShown = true;  // left from a run
  ShowSensorLamps(3);
  // Both kinds of connection are filled in before the sensor is switched on, so the checks can
  // tell that the values of the hidden kind are copied too. Protocol 1 is TCP/IP and 0 is RS-232.
  SetCtrlVal(sensconfpanel, r.ipAddress, "10.0.0.3");
  SetCtrlVal(sensconfpanel, r.portNumber, "5003");
  SetCtrlVal(sensconfpanel, r.comPort, 4);
  SetCtrlVal(sensconfpanel, r.protocol, 1);

  // The block's labels go with what they name: no empty "Connection:" or "Status:".
  QWidget* block = PanelOf(b.panel)->root;
  // isHidden() asks for the label's own state. isVisible() would also be false whenever a parent
  // window is not shown, and the test could not tell the two apart.
  auto label = [block](const char* name) { return !block->findChild<QWidget*>(name)->isHidden(); };
  EXPECT_FALSE(label("label_conn3"));
  EXPECT_FALSE(label("label_status3"));

  Click(sensconfpanel, r.enable);  // on, over TCP/IP
  for (auto [panel, control] : FollowsEnable(3)) EXPECT_TRUE(Visible(panel, control)) << control;
  EXPECT_TRUE(label("label_conn3"));
  EXPECT_TRUE(label("label_status3"));
  EXPECT_TRUE(Visible(sensconfpanel, r.ipAddress));
  EXPECT_TRUE(Visible(sensconfpanel, r.portNumber));
  EXPECT_TRUE(Visible(b.panel, b.ipAddress));
  EXPECT_FALSE(Visible(sensconfpanel, r.comPort));
  EXPECT_FALSE(Visible(b.panel, b.comPort));
  EXPECT_EQ(Text(b.panel, b.ipAddress), "10.0.0.3:5003") << "two sensors on one host are told apart";
  // The port is copied to the block although TCP/IP hides it there, so it is already right when
  // the protocol changes.
  EXPECT_EQ(Number(b.panel, b.comPort), 4);

  SetCtrlVal(sensconfpanel, r.protocol, 0);
  // SetCtrlVal does not run the ring's callback, so the rule is called directly.
  EnableSensor(3);  // RS-232: the reverse
  EXPECT_TRUE(Visible(sensconfpanel, r.comPort));
  EXPECT_TRUE(Visible(b.panel, b.comPort));
  EXPECT_FALSE(Visible(sensconfpanel, r.ipAddress));
  EXPECT_FALSE(Visible(sensconfpanel, r.portNumber));
  EXPECT_FALSE(Visible(b.panel, b.ipAddress));

  // The connection label belongs to both protocols; only switching the sensor off takes it away.
  EXPECT_TRUE(label("label_conn3"));

  Click(sensconfpanel, r.enable);  // off
  for (auto [panel, control] : FollowsEnable(3)) EXPECT_FALSE(Visible(panel, control)) << control;
  EXPECT_FALSE(label("label_conn3"));
  EXPECT_FALSE(label("label_status3"));
  // With the sensor off none of the three remains, whichever protocol is set.
  for (int c : {r.comPort, r.ipAddress, r.portNumber}) EXPECT_FALSE(Visible(sensconfpanel, c));
  EXPECT_FALSE(Visible(b.panel, b.comPort));
  EXPECT_FALSE(Visible(b.panel, b.ipAddress));
  // What stays lets the user see which sensor this is, that it failed, and how to switch it on
  // again.
  EXPECT_TRUE(Visible(b.panel, b.name));
  EXPECT_TRUE(Visible(b.panel, b.failure));
  EXPECT_TRUE(Visible(mainpanel, b.mainName));
  EXPECT_TRUE(Visible(sensconfpanel, r.enable));
  EXPECT_TRUE(Visible(sensconfpanel, r.selCom));
  // The other sensors are untouched.
  EXPECT_FALSE(Visible(mainpanel, BlockOf(2).mainGf));
  // rec is global and would carry the lit lamp into the tests that follow.
  rec[3].failureShown = false;
}

TEST_F(ConfigPanels, NamesSetValuesAndTolerancesAreCopiedToTheMonitoringPanels) {
  // All rows share the same callbacks, which must find the sensor from the control they are given.
  // Two rows far apart show that the number is worked out and not fixed.
  for (int n : {1, 6}) {
    const SensorConfRowControls& r = ConfRowOf(n);
    const SensorBlockControls b = BlockOf(n);
    // Spaces and a hyphen are allowed in a name; the empty dialog list at the end of the test
    // confirms it.
    SetCtrlVal(sensconfpanel, r.name, "Coater - line " + std::to_string(n));
    RunCallback("CBF_StringInsNameSensors", {sensconfpanel, r.name, EVENT_COMMIT});
    EXPECT_EQ(Text(b.panel, b.name), "Coater - line " + std::to_string(n));
    EXPECT_EQ(Text(mainpanel, b.mainName), "Coater - line " + std::to_string(n));

    // 92.5 and 1.5 have exact binary forms, so the copies can be compared for equality without a
    // margin.
    SetCtrlVal(sensconfpanel, r.setValue, 92.5);
    RunCallback("CBF_EditSetvalueSensors", {sensconfpanel, r.setValue, EVENT_COMMIT});
    EXPECT_EQ(Number(b.panel, b.setValue), 92.5);
    SetCtrlVal(sensconfpanel, r.tolerance, 1.5);
    RunCallback("CBF_EditTolSensors", {sensconfpanel, r.tolerance, EVENT_COMMIT});
    EXPECT_EQ(Number(b.panel, b.tolerance), 1.5);
  }
  EXPECT_TRUE(dialogs().shown.empty());
}

TEST_F(ConfigPanels, ANameWithASignOfTheListIsRefusedWithAMessage) {
  const SensorBlockControls b = BlockOf(2);
  // Ten texts for the ten signs in the message, each containing just one of them, so a sign
  // dropped from the check fails under its own trace.
  for (const char* bad : {"Line/2", "Line.2", "a\\b", "x:y", "why?", "a*", "\"q\"", "<", ">", "|"}) {
    SCOPED_TRACE(bad);
    dialogs().shown.clear();
    SetCtrlVal(sensconfpanel, SENSCONFPANEL_NAME2, bad);
    RunCallback("CBF_StringInsNameSensors", {sensconfpanel, SENSCONFPANEL_NAME2, EVENT_COMMIT});
    ASSERT_EQ(dialogs().shown.size(), 1u);
    EXPECT_EQ(dialogs().shown[0].title, "ATTENTION!");
    EXPECT_EQ(dialogs().shown[0].text, "Don't use the signs / \\ : . * ? \" < > |");
    EXPECT_EQ(Text(sensconfpanel, SENSCONFPANEL_NAME2), bad);  // warned, not repaired
    // The refused text stays in the field for the user to correct, but the block keeps the last
    // good name.
    EXPECT_EQ(Text(b.panel, b.name), "Sensor 2");
  }
}

// Parameters 1 to 5 go into file names as typed; 6 to 10 are questions whose answers do.
TEST_F(ConfigPanels, ProductParameterTextsAreCheckedOnlyWhereTheyGoIntoAFileName) {
  // The same sign can be right or wrong depending on the field: the dot in parameter 2 is refused,
  // while the question mark in 7 and the slash in 10 pass without a message.
  const struct {
    int enable, control;
    const char* typed;
    bool refused;
  } cases[] = {
      {PRODPARACONFPANEL_ENABLE2, PRODPARACONFPANEL_PARAMETER2, "Batch 7.1", true},
      {PRODPARACONFPANEL_ENABLE7, PRODPARACONFPANEL_PARAMETER7, "Batch number?", false},
      {PRODPARACONFPANEL_ENABLE10, PRODPARACONFPANEL_PARAMETER10, "Coil/strip?", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    dialogs().shown.clear();
    SetCtrlVal(prodparaconfpanel, c.enable, 1);
    // Takes the field out of its dimmed state. A disabled field accepts neither focus nor keys,
    // and the typing below would go nowhere.
    EnaProParas();
    auto* field = qobject_cast<QLineEdit*>(widget(prodparaconfpanel, c.control));
    ASSERT_NE(field, nullptr);
    field->setFocus();
    field->clear();
    // Typed key by key and ended with Return, so the check is reached through the field's own
    // commit and not by calling the callback.
    QTest::keyClicks(field, c.typed);
    QTest::keyClick(field, Qt::Key_Return);
    EXPECT_EQ(dialogs().countTitled("ATTENTION!"), c.refused ? 1 : 0);
    EXPECT_EQ(Text(prodparaconfpanel, c.control), c.typed);
  }
}

TEST_F(ConfigPanels, FixedSetValueToleranceAndResetDecideWhereTheyAreEdited) {
  const SensorConfRowControls& r = ConfRowOf(5);
  const SensorBlockControls b = BlockOf(5);
  // Not fixed (the start): typed on the monitoring panel.
  EXPECT_TRUE(Dimmed(sensconfpanel, r.setValue));
  EXPECT_TRUE(Dimmed(sensconfpanel, r.tolerance));
  // VAL_HOT is a control the user can operate and VAL_INDICATOR one that only displays. Of the two
  // places where a set value appears, one at a time accepts input.
  EXPECT_EQ(Attr(b.panel, b.setValue, ATTR_CTRL_MODE), VAL_HOT);
  EXPECT_EQ(Attr(b.panel, b.tolerance, ATTR_CTRL_MODE), VAL_HOT);
  EXPECT_TRUE(Dimmed(b.panel, b.reset));

  SetCtrlVal(sensconfpanel, r.enable, 1);
  // The row's fix switches are shown only for a sensor that is on, so it is switched on before
  // they are used.
  EnableSensor(5);
  Click(sensconfpanel, r.fixSetValue);
  EXPECT_FALSE(Dimmed(sensconfpanel, r.setValue));
  EXPECT_EQ(Attr(b.panel, b.setValue, ATTR_CTRL_MODE), VAL_INDICATOR);
  {
    // Fixed looks fixed: no focus to type into, the window's colour behind the number, and
    // the tool tip says where it is changed.
    QWidget* fixed = widget(b.panel, b.setValue);
    // The tolerance has not been fixed yet and serves as the comparison: each sign of a fixed
    // field must be missing from it.
    QWidget* typed = widget(b.panel, b.tolerance);
    EXPECT_EQ(fixed->focusPolicy(), Qt::NoFocus);
    EXPECT_NE(typed->focusPolicy(), Qt::NoFocus);
    // Compared with the parent's window colour and not with a set value, so the check holds under
    // any colour scheme.
    EXPECT_EQ(fixed->palette().color(QPalette::Base), fixed->parentWidget()->palette().color(QPalette::Window));
    EXPECT_NE(typed->palette().color(QPalette::Base), fixed->palette().color(QPalette::Base));
    EXPECT_TRUE(fixed->toolTip().contains("fixed in Configure \u2192 Sensors")) << fixed->toolTip().toStdString();
    EXPECT_FALSE(typed->toolTip().contains("fixed"));
  }
  // The switches are independent: fixing the set value must not open the tolerance.
  EXPECT_TRUE(Dimmed(sensconfpanel, r.tolerance));  // only the switch that changed
  Click(sensconfpanel, r.fixTol);
  EXPECT_FALSE(Dimmed(sensconfpanel, r.tolerance));
  EXPECT_EQ(Attr(b.panel, b.tolerance, ATTR_CTRL_MODE), VAL_INDICATOR);
  Click(sensconfpanel, r.enaReset);
  EXPECT_FALSE(Dimmed(b.panel, b.reset));

  // Only the set value and the reset are switched back; the tolerance stays fixed. Colour, focus
  // and tool tip belong to the state and have to be undone with it.
  Click(sensconfpanel, r.fixSetValue);
  Click(sensconfpanel, r.enaReset);
  EXPECT_TRUE(Dimmed(sensconfpanel, r.setValue));
  EXPECT_EQ(Attr(b.panel, b.setValue, ATTR_CTRL_MODE), VAL_HOT);
  EXPECT_NE(widget(b.panel, b.setValue)->focusPolicy(), Qt::NoFocus);  // typed again
  EXPECT_FALSE(widget(b.panel, b.setValue)->toolTip().contains("fixed"));
  EXPECT_TRUE(Dimmed(b.panel, b.reset));
}

TEST_F(ConfigPanels, AnUnusedProductParameterCannotGoIntoTheFileName) {
  Click(prodparaconfpanel, PRODPARACONFPANEL_ENABLE4);  // on
  EXPECT_FALSE(Dimmed(prodparaconfpanel, PRODPARACONFPANEL_PARAMETER4));
  EXPECT_FALSE(Dimmed(outputpathconfpanel, OUTPUTPATHCONFPANEL_USEPARA4));
  SetCtrlVal(outputpathconfpanel, OUTPUTPATHCONFPANEL_USEPARA4, 1);
  // Parameter 3 was never switched on, so a user could not tick this one; SetCtrlVal places the
  // value regardless, much as a loaded file might. It shows that the rule goes over all the
  // parameters and not just the one clicked.
  SetCtrlVal(outputpathconfpanel, OUTPUTPATHCONFPANEL_USEPARA3, 1);

  Click(prodparaconfpanel, PRODPARACONFPANEL_ENABLE4);  // off
  EXPECT_TRUE(Dimmed(prodparaconfpanel, PRODPARACONFPANEL_PARAMETER4));
  EXPECT_TRUE(Dimmed(outputpathconfpanel, OUTPUTPATHCONFPANEL_USEPARA4));
  // The tick is cleared and not merely dimmed, because a dimmed switch still holds its value.
  EXPECT_EQ(Number(outputpathconfpanel, OUTPUTPATHCONFPANEL_USEPARA4), 0);
  EXPECT_EQ(Number(outputpathconfpanel, OUTPUTPATHCONFPANEL_USEPARA3), 0);  // 3 is unused too

  Click(prodparaconfpanel, PRODPARACONFPANEL_ENABLE4);  // on again: the switch stays off
  EXPECT_FALSE(Dimmed(outputpathconfpanel, OUTPUTPATHCONFPANEL_USEPARA4));
  // The earlier choice is not remembered: a parameter returns to the file name only when the user
  // ticks it again.
  EXPECT_EQ(Number(outputpathconfpanel, OUTPUTPATHCONFPANEL_USEPARA4), 0);
}

TEST_F(ConfigPanels, ManualAndAutomaticNamingExcludeEachOther) {
  const int man = OUTPUTPATHCONFPANEL_MANUALLY, aut = OUTPUTPATHCONFPANEL_AUTOMATICALLY;
  const int p = outputpathconfpanel;
  // Both off at start: manual naming, the ten switches hidden.
  EXPECT_EQ(Number(p, man), 1);
  EXPECT_EQ(Number(p, aut), 0);
  EXPECT_FALSE(Visible(p, OUTPUTPATHCONFPANEL_USEPARA1));

  Click(p, aut);  // automatic on
  EXPECT_EQ(Number(p, man), 0);
  // Id finds the control number by its name, so the loop covers all ten switches without listing
  // them.
  for (int k = 1; k <= 10; ++k) EXPECT_TRUE(Visible(p, Id("OUTPUTPATHCONFPANEL_USEPARA" + std::to_string(k))));
  Click(p, aut);  // automatic off
  EXPECT_EQ(Number(p, man), 1);
  EXPECT_FALSE(Visible(p, OUTPUTPATHCONFPANEL_USEPARA10));
  // Switching one kind off switches the other on, so there is no way to have neither.
  Click(p, man);  // manual off
  EXPECT_EQ(Number(p, aut), 1);
  EXPECT_TRUE(Visible(p, OUTPUTPATHCONFPANEL_USEPARA10));

  // Both on after a load: automatic wins.
  SetCtrlVal(p, man, 1);
  SetCtrlVal(p, aut, 1);
  // The two SetCtrlVal calls leave both switches at 1, as no callback runs. This call settles the
  // conflict, which is why it has to follow when values are set other than by a click.
  InitConfigurationPanel();
  EXPECT_EQ(Number(p, man), 0);
  EXPECT_EQ(Number(p, aut), 1);
}

TEST_F(ConfigPanels, RecordModeShowsIntervalAndNumberOfValues) {
  struct Case {
    int mode;
    bool interval, values;
  };
  // Mode 0 comes last on purpose: mode 2 has just hidden both fields, so they must be brought back
  // and not merely left alone.
  for (const Case& c : {Case{1, true, false}, Case{2, false, false}, Case{0, true, true}}) {
    SCOPED_TRACE(c.mode);
    Choose(recordconfpanel, RECORDCONFPANEL_MODE, c.mode);
    EXPECT_EQ(Visible(recordconfpanel, RECORDCONFPANEL_INTERVAL), c.interval);
    EXPECT_EQ(Visible(recordconfpanel, RECORDCONFPANEL_VALUES), c.values);
  }
}

TEST_F(ConfigPanels, TheFolderDialogFillsTheOutputFolderUnlessCancelled) {
  // The answers are used in order: the first call gets a folder, the second an empty text, which
  // stands for Cancel.
  dialogs().dirAnswers = {"/srv/data", ""};
  RunCallback("CBF_ButtonSelOutDir", {outputpathconfpanel, OUTPUTPATHCONFPANEL_SELDIR, EVENT_COMMIT});
  EXPECT_EQ(Text(outputpathconfpanel, OUTPUTPATHCONFPANEL_DIRECTORY), "/srv/data");
  // The folder dialog itself is recorded as shown, and its text is the folder it opens in.
  ASSERT_EQ(dialogs().shown.size(), 1u);
  EXPECT_EQ(dialogs().shown[0].title, "Select Directory");
  EXPECT_EQ(dialogs().shown[0].text, path("data"));  // "D:" stands for the station's data/
  RunCallback("CBF_ButtonSelOutDir", {outputpathconfpanel, OUTPUTPATHCONFPANEL_SELDIR, EVENT_COMMIT});
  // A cancelled dialog leaves the folder chosen before; it does not empty the field.
  EXPECT_EQ(Text(outputpathconfpanel, OUTPUTPATHCONFPANEL_DIRECTORY), "/srv/data");
}

// Every configuration panel can be left from inside: its Close button, or Escape in any
// field; both keep the close rules (the reminder).
TEST_F(ConfigPanels, EscapeAndTheCloseButtonCloseAPanelWithItsReminder) {
  const struct {
    int panel, field;
  } panels[] = {{sensconfpanel, SENSCONFPANEL_NAME1},
                {prodparaconfpanel, PRODPARACONFPANEL_PARAMETER1},
                {outputpathconfpanel, OUTPUTPATHCONFPANEL_DIRECTORY},
                {recordconfpanel, RECORDCONFPANEL_INTERVAL}};
  for (const auto& p : panels) {
    // The two rounds write different values, 7 and then 8, or "changed" and then "changed again".
    // With the same value the second round would change nothing, and there would be no reminder to
    // count.
    for (bool escape : {true, false}) {
      SCOPED_TRACE(std::to_string(p.panel) + (escape ? " Escape" : " Close"));
      dialogs().shown.clear();
      // Shown again in each round, as the round before ended with the panel closed.
      InstallPopup(p.panel);
      // Something changed on the panel: its close reminds of saving.
      if (p.panel == recordconfpanel)
        SetCtrlVal(p.panel, p.field, escape ? 7 : 8);
      else
        SetCtrlVal(p.panel, p.field, escape ? "changed" : "changed again");
      QWidget* root = PanelOf(p.panel)->root;
      if (escape) {
        QWidget* field = widget(p.panel, p.field);
        field->setFocus();
        // Some fields are made of several widgets and hand the focus to an inner one. QTest sends
        // the key straight to the widget it is given, so it must be the one that would hold the
        // focus.
        QTest::keyClick(field->focusProxy() ? field->focusProxy() : field, Qt::Key_Escape);
      } else {
        auto* close = root->findChild<QAbstractButton*>("button_close");
        ASSERT_NE(close, nullptr);
        QTest::mouseClick(close, Qt::LeftButton);
      }
      EXPECT_FALSE(IsPanelVisible(p.panel));
      EXPECT_EQ(dialogs().countTitled("INFO!"), 1);
    }
  }
}

TEST_F(ConfigPanels, ClosingAPanelRemindsToSaveAndTheProductPanelDropsTcpConversations) {
  for (int panel : {sensconfpanel, outputpathconfpanel, recordconfpanel}) {
    dialogs().shown.clear();
    InstallPopup(panel);
    // All three panels get a value made from the current handle, so whichever is being closed has
    // changed, and differently from the round before. The remainder keeps the extension to three
    // digits at most: a handle of 4012 would give "12".
    SetCtrlVal(sensconfpanel, SENSCONFPANEL_TOLERANCE1, double(panel));
    SetCtrlVal(outputpathconfpanel, OUTPUTPATHCONFPANEL_EXTENSION, std::to_string(panel % 1000));
    SetCtrlVal(recordconfpanel, RECORDCONFPANEL_VALUES, panel);
    CloseWindow(panel);
    // Three panels were changed but one was closed, and that gives one reminder.
    ASSERT_EQ(dialogs().shown.size(), 1u);
    EXPECT_EQ(dialogs().shown[0].title, "INFO!");
    EXPECT_EQ(dialogs().shown[0].text,
              "Configuration datas have been recognised. \nDo not forget to save the "
              "configurations to file.");
    EXPECT_FALSE(IsPanelVisible(panel));
  }

  // The scope's slot and sensor 4 connected to simulated sensors.
  vemo_sim::Simulator sim;
  const int port = sim.tcpPort(sim.addTcp({}));
  // Slot 0 reports its state in tcpcon and a sensor's slot in sens[n].tcpconSens, so both are
  // needed to show that closing the panel ends every kind of conversation.
  OpenLink(0, {1, 0, "127.0.0.1", port});
  OpenLink(4, {1, 0, "127.0.0.1", port});
  // Both must be connected first; otherwise the zeros below would also be met by links that never
  // opened.
  ASSERT_EQ(tcpcon, 1);
  ASSERT_EQ(sens[4].tcpconSens, 1);
  // Leaves out anything shown while connecting, so the count at the end is that of the close.
  dialogs().shown.clear();
  InstallPopup(prodparaconfpanel);
  SetCtrlVal(prodparaconfpanel, PRODPARACONFPANEL_PARAMETER3, "changed");
  CloseWindow(prodparaconfpanel);
  EXPECT_EQ(tcpcon, 0);
  EXPECT_EQ(sens[4].tcpconSens, 0);
  EXPECT_EQ(dialogs().countTitled("INFO!"), 1);
  EXPECT_FALSE(IsPanelVisible(prodparaconfpanel));
}

}  // namespace

namespace {
// The first screen of a station with no sensor: the blocks' page says where to begin, and
// Start is dimmed with the reason in its text; ticking a sensor's Monitor ends both.
TEST_F(ConfigPanels, WithNoSensorTheFirstScreenSaysWhereToBegin) {
  for (int n = 1; n <= kSensors; ++n) {
    SetCtrlVal(sensconfpanel, ConfRowOf(n).enable, 0);
    // The loop sets the switches without their callbacks, so the rule is applied for each sensor
    // here and the menu is brought up to date once afterwards. The clicks further down need
    // neither call.
    EnableSensor(n);
  }
  InitRecordMenus();
  // Looked up at each call through the control table's name, so the state read is always the
  // present one. The lambda does not test for null; the ASSERT after it does that once for all
  // later uses.
  auto start = [] { return PanelOf(mainpanel)->root->findChild<QAction*>(CtrlInfoOf(MENUBAR_DATAREC_START)->name); };
  ASSERT_NE(start(), nullptr);
  EXPECT_TRUE(Visible(sens1234panel, SENS1234PANEL_FIRSTSTEPS));
  EXPECT_FALSE(start()->isEnabled());
  EXPECT_TRUE(start()->text().contains("no sensor set up yet")) << start()->text().toStdString();

  Click(sensconfpanel, ConfRowOf(3).enable);
  EXPECT_FALSE(Visible(sens1234panel, SENS1234PANEL_FIRSTSTEPS));
  EXPECT_TRUE(start()->isEnabled());
  // The whole text is compared, not a part, so a remainder of the reason would be noticed. The &
  // marks the shortcut letter.
  EXPECT_EQ(start()->text(), "&Start");

  // The hint is not for the first start only: it returns as soon as the last sensor is switched
  // off.
  Click(sensconfpanel, ConfRowOf(3).enable);  // off again
  EXPECT_TRUE(Visible(sens1234panel, SENS1234PANEL_FIRSTSTEPS));
  EXPECT_FALSE(start()->isEnabled());
}
}  // namespace
