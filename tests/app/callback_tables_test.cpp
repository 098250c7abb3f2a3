// The callback tables: a name bound twice stops the start, and every help text can be reached
// from a panel.
#include <QAction>
#include <QLabel>
#include <QMap>
#include <QTest>
#include <QWidget>
#include <string>
#include <vector>

#include "app/startup.h"
#include "platform/callback_table.h"
#include "platform/panel_registry.h"
#include "support/app_fixture.h"
#include "ui/controls.h"
#include "ui/panel_handles.h"

using namespace vemo;

namespace {
// Checks the rule that a callback name belongs to one table, first on small hand-made tables given
// to CheckCallbackTables, then on the program's own set from AllCallbackTables. An empty string
// from the check means accepted; otherwise the text names the callback and where it clashes. The
// last test goes from the bound help rows to the names found on the loaded panels and runs each
// help through a right click. The tests on the fixture share its loaded panels and its record of
// shown dialogs.
class CallbackTables : public AppFixture {};

void Nothing() {}

const CallbackRow kSend[] = {{"CBF_Test_Send", EVENT_COMMIT, Nothing}};
const CallbackRow kSendTwice[] = {{"CBF_Test_Send", EVENT_COMMIT, Nothing}, {"CBF_Test_Send", EVENT_COMMIT, Nothing}};
const CallbackRow kClickAndDoubleClick[] = {{"CBF_Test_Graph", EVENT_LEFT_CLICK, Nothing},
                                            {"CBF_Test_Graph", EVENT_LEFT_DOUBLE_CLICK, Nothing}};
const HelpRow kSendHelp[] = {{"CBF_Test_Send", "help"}};
const HelpRow kHelpTwice[] = {{"CBF_Test_Bias", "one"}, {"CBF_Test_Bias", "two"}};

TEST(CallbackTableCheck, ANameBelongsToOneTable) {
  struct Case {
    const char* what;
    std::vector<CallbackTable> tables;
    const char* problem;  // "" = accepted
  };
  const Case cases[] = {
      {"rows in two tables",
       {{"first", kSend, {}}, {"second", kSend, {}}},
       "callback CBF_Test_Send is bound by both the first and the second table.\n"},
      {"a row here, its help there",
       {{"first", kSend, {}}, {"second", {}, kSendHelp}},
       "callback CBF_Test_Send is bound by both the first and the second table.\n"},
      {"a row written twice",
       {{"first", kSendTwice, {}}},
       "callback CBF_Test_Send has the same row twice in the first table.\n"},
      {"help given twice",
       {{"first", {}, kHelpTwice}},
       "the help of CBF_Test_Bias is given twice in the first table.\n"},
      {"a row and its help in one table", {{"first", kSend, kSendHelp}}, ""},
      {"one name, two events", {{"first", kClickAndDoubleClick, {}}}, ""},
  };
  for (const Case& c : cases) EXPECT_EQ(CheckCallbackTables(c.tables), c.problem) << c.what;
}

TEST_F(CallbackTables, TheProgramsTablesBindEachNameOnce) { EXPECT_EQ(CheckCallbackTables(AllCallbackTables()), ""); }

// The program's start binds its tables through the same call; a second binding of a name is
// refused as a whole, and the first binding stays as it was.
TEST_F(CallbackTables, StartIsRefusedWhenANameIsBoundTwice) {
  // The unused name stands before the clashing one, so a registration that bound row by row until
  // the clash would leave CBF_Test_Fresh bound, and the check further down would show it.
  const CallbackRow intruder[] = {{"CBF_Test_Fresh", EVENT_COMMIT, Nothing},
                                  {"CBF_MenuBarConfigure", EVENT_COMMIT, Nothing}};
  std::vector<CallbackTable> tables = AllCallbackTables();
  tables.push_back({"intruder", intruder, {}});
  EXPECT_EQ(CheckCallbackTables(tables),
            "callback CBF_MenuBarConfigure is bound by both the configuration menus and the "
            "intruder table.\n");

  // Only the intruder is passed, so the clash has to be found against the tables bound at the
  // start, not inside this list.
  const CallbackTable late[] = {{"intruder", intruder, {}}};
  const std::string refusal = RegisterCallbackTables(late);
  EXPECT_EQ(refusal,
            "The program cannot start: callback CBF_MenuBarConfigure is bound by both the "
            "configuration menus and the intruder table.\n");
  EXPECT_FALSE(IsCallbackRegistered("CBF_Test_Fresh")) << "nothing of a refused set is bound";
  RunMenuItem("CBF_MenuBarConfigure", mainpanelmenubar, MENUBAR_CONFIGURE_RECORD, mainpanel);
  EXPECT_TRUE(IsPanelVisible(recordconfpanel)) << "the first binding still acts";
  RemovePopup(recordconfpanel);
}

// The callback names of every control, panel, menu and menu item of the loaded panels.
QMap<QString, int> NamedCallbacks() {
  QMap<QString, int> names;
  // Handles 1 to 999 are probed and the unused ones skipped, so the panels need not be numbered
  // without gaps.
  for (int handle = 1; handle < 1000; ++handle) {
    const PanelRec* p = PanelOf(handle);
    if (!p) continue;
    // findChildren returns descendants only, so the root is added by hand or a callback set on the
    // panel itself would be missed.
    QList<QObject*> objects{p->root.data()};
    for (QObject* o : p->root->findChildren<QObject*>()) objects << o;
    for (const QObject* o : objects)
      if (const QString name = o->property("callback").toString(); !name.isEmpty()) ++names[name];
  }
  return names;
}

TEST_F(CallbackTables, EveryHelpTextIsReachableOnce) {
  const QMap<QString, int> named = NamedCallbacks();
  ASSERT_GT(named.size(), 100);
  QMap<QString, int> helpCount;
  for (const HelpRow& h : BoundHelpRows()) ++helpCount[h.name];
  ASSERT_GT(helpCount.size(), 60);
  for (const HelpRow& h : BoundHelpRows()) {
    SCOPED_TRACE(h.name);
    EXPECT_TRUE(named.contains(h.name)) << "no loaded panel names it: its help is unreachable";
    EXPECT_EQ(helpCount[h.name], 1) << "help given more than once";
    dialogs().shown.clear();
    RunCallback(h.name, {0, 0, EVENT_RIGHT_CLICK});
    ASSERT_EQ(dialogs().shown.size(), 1u);
    EXPECT_EQ(dialogs().shown[0].title, h.title);
    EXPECT_EQ(dialogs().shown[0].text, h.text);
  }
}
// A right click on any control of a panel explains it: its help where it has one, else its
// tool tip (the station's numbers and fields have no callback). Decorations and texts are
// no controls to click.
TEST_F(CallbackTables, ARightClickOnAnyControlExplainsIt) {
  DisplayPanel(mainpanel);
  DisplayPanel(sens1234panel);
  int clicked = 0;
  for (int panel = 1; panel < 1000; ++panel) {
    if (!PanelOf(panel)) continue;
    for (QWidget* w : PanelOf(panel)->root->findChildren<QWidget*>()) {
      const CtrlInfo* info = CtrlInfoOf(CtrlIdOf(w->objectName().toUtf8().constData()));
      if (!info || info->kind == CtrlKind::Decoration || info->kind == CtrlKind::Picture || w->isHidden()) continue;
      if (qobject_cast<QLabel*>(w)) continue;  // texts are read, not clicked
      SCOPED_TRACE(info->name);
      const BoundCallback* callback = FindCallback(w->property("callback").toString());
      const bool ownHelp = callback && !CallbackHelpText(info->name).empty();
      EXPECT_TRUE(!w->toolTip().isEmpty() || AnswersRightClick(callback, CtrlIdOf(info->name))) << "nothing to tell";
      if (AnswersRightClick(callback, CtrlIdOf(info->name)) && !ownHelp) continue;  // a right click of its own
      dialogs().shown.clear();
      QTest::mouseClick(w, Qt::RightButton, {}, QPoint(4, 4));
      if (dialogs().shown.size() != 1u) {
        ADD_FAILURE() << dialogs().shown.size() << " dialogs shown";
        continue;
      }
      if (!callback) {
        EXPECT_EQ(dialogs().shown[0].text, w->toolTip().toStdString());
      }
      ++clicked;
    }
  }
  EXPECT_GT(clicked, 100);
}
}  // namespace
