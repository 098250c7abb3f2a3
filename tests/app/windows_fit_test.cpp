// Every window on a 1024 x 768 panel PC: its frame fits the screen with room for a title bar
// and a task bar, nothing in it lies outside it, no label or button is narrower than its
// text, and the widgets an operator looks for first are there. On a 1920 x 1080 screen the
// main window, the scope and the viewer use the room. The screen comes from the offscreen
// platform's configuration (tests/CMakeLists.txt runs this at both sizes); under the plain
// offscreen screen the test is skipped.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QApplication>
#include <QLabel>
#include <QMainWindow>
#include <QMenu>
#include <QScreen>
#include <QStatusBar>
#include <QTextBrowser>
#include <fstream>
#include <functional>

#include "app/menu_bar.h"
#include "app/status_bar.h"
#include "monitor/config/config_panels.h"
#include "monitor/record_state.h"
#include "monitor/run_clock.h"
#include "monitor/sensor_controls.h"
#include "platform/panel_registry.h"
#include "platform/timeutil.h"
#include "platform/ui_runtime.h"
#include "support/app_fixture.h"
#include "ui/controls.h"
#include "ui/panel_handles.h"
#include "viewer/viewer.h"
#include "viewer/viewer_window.h"

using namespace vemo;

namespace {
constexpr int kTitleBar = 40;

QSize ScreenSize() { return QGuiApplication::primaryScreen()->availableGeometry().size(); }

bool InsideScrolledArea(const QWidget* w, const QWidget* window) {
  for (const QWidget* p = w->parentWidget(); p && p != window; p = p->parentWidget())
    if (qobject_cast<const QAbstractScrollArea*>(p->parentWidget()) &&
        static_cast<const QAbstractScrollArea*>(p->parentWidget())->viewport() == p)
      return true;
  return false;
}

// What is cut in a shown window: widgets outside it, labels and buttons narrower than their
// text.
std::vector<std::string> CutWidgets(QWidget* window) {
  std::vector<std::string> cut;
  const QRect whole = window->rect();
  for (QWidget* w : window->findChildren<QWidget*>()) {
    if (!w->isVisibleTo(window) || qobject_cast<QMenu*>(w) || w->isWindow() || InsideScrolledArea(w, window)) continue;
    QRect at(w->mapTo(window, QPoint(0, 0)), w->size());
    auto* label = qobject_cast<QLabel*>(w);
    // A picture counts by its own size, not its place's; an empty label shows nothing.
    if (label && !label->pixmap().isNull()) at.setSize(label->pixmap().size());
    if (label && label->pixmap().isNull() && label->text().isEmpty()) continue;
    const std::string name = w->objectName().toStdString() + " (" + w->metaObject()->className() + ")";
    if (!whole.contains(at)) cut.push_back(name + " lies outside the window");
    const bool textual = (label && !label->wordWrap() && !label->text().isEmpty()) || qobject_cast<QAbstractButton*>(w);
    if (textual && w->width() < w->minimumSizeHint().width()) cut.push_back(name + " is narrower than its text");
  }
  return cut;
}

struct Window {
  const char* name;
  std::function<QWidget*()> open;     // shows the window as the program does and returns it
  std::vector<const char*> mustShow;  // object names of widgets that must be whole on the screen
  bool grows = false;                 // uses the room of a large screen
};

QWidget* Panel(int handle) {
  DisplayPanel(handle);
  return PanelOf(handle)->root;
}

// The main window with every sensor in a run, a long data folder and the page of sensors
// 5 to 8 or 1 to 4 in front.
QWidget* MainWindowWithEightSensors(int page) {
  for (int n = 1; n <= kSensors; ++n) {
    SetCtrlVal(sensconfpanel, ConfRowOf(n).enable, 1);
    EnableSensor(n);
    rec[n].sensorName = "Press line " + std::to_string(n);
    rec[n].recordFileName =
        "/home/operator/.local/share/vemo-monitoring/data/_Press line " + std::to_string(n) + ".dat";
    rec[n].linesWritten = 12345;
    rec[n].ticksMissed = n == 7 ? 3 : 0;
  }
  runClock.Start(Timer());
  ShowStatusBar(/*recording=*/true);
  DisplayPanel(mainpanel);
  DisplayPanel(page);
  HidePanel(page == sens1234panel ? sens5678panel : sens1234panel);
  return PanelOf(mainpanel)->root;
}

QWidget* TopLevelWith(const std::function<bool(QWidget*)>& is) {
  for (QWidget* w : QApplication::topLevelWidgets())
    if (w->isVisible() && is(w)) return w;
  return nullptr;
}

class WindowsFit : public AppFixture {
 protected:
  void SetUp() override {
    const QSize screen = ScreenSize();
    if (screen != QSize(1024, 768) && screen != QSize(1920, 1080))
      GTEST_SKIP() << "runs under the tests windows_fit_1024x768 and windows_fit_1920x1080";
    AppFixture::SetUp();
  }
  void TearDown() override {
    for (QWidget* w : QApplication::topLevelWidgets())
      if (qobject_cast<viewer::ViewerWindow*>(w) || w->findChild<QTextBrowser*>()) delete w;
    for (int n = 1; n <= kSensors; ++n) rec[n] = SensorRecord{};
    runClock.Stop();
    if (!IsSkipped()) AppFixture::TearDown();
  }
  std::string Recording() {
    const std::string file = path("_Line 1.dat");
    std::ofstream out(file, std::ios::binary);
    out << "\t\tData Monitoring Results \r\nSensor:\tLine 1\r\nDate\tTime\tGF\tPP\tVECTOR\t\r\n";
    for (int i = 0; i < 600; ++i) {
      char line[96];
      std::snprintf(line, sizeof line, "03-15-2010\t14:%02d:%02d\t%f\t1.0\t3\t\r\n", i / 60, i % 60,
                    90.0 + i % 7 * 0.3);
      out << line;
    }
    return file;
  }
};

TEST_F(WindowsFit, EveryWindowFitsTheScreenWithNothingCut) {
  const std::vector<Window> windows = {
      {"main window, sensors 1 to 4",
       [] { return MainWindowWithEightSensors(sens1234panel); },
       {"SENS1234PANEL_CHART4", "SENS1234PANEL_STATUS4", "status_run", "status_lines", "status_folder"},
       true},
      {"main window, sensors 5 to 8",
       [] { return MainWindowWithEightSensors(sens5678panel); },
       {"SENS5678PANEL_CHART8", "SENS5678PANEL_RESET8", "status_lines"},
       true},
      {"main window, overview",
       [] {
         QWidget* w = MainWindowWithEightSensors(sens1234panel);
         RunMenuItem("CBF_MenuBarViewData", mainpanelmenubar, MENUBAR_VIEW_OVERVIEW, mainpanel);
         return w;
       },
       {"MAINPANEL_CAPABILITY8", "MAINPANEL_STATE8", "MAINPANEL_PUBLISH_STATE"},
       true},
      {"Configure > Sensors",
       [] {
         for (int n = 1; n <= kSensors; ++n)
           SetCtrlVal(sensconfpanel, ConfRowOf(n).protocol, (n + 1) % 2);  // 7 on RS-232, 8 on TCP
         InitConfigurationPanel();
         return Panel(sensconfpanel);
       },
       {"SENSCONFPANEL_PORTNUMBER8", "SENSCONFPANEL_SELCOM8", "SENSCONFPANEL_COMPORT7", "button_close"}},
      {"Configure > Product parameters", [] { return Panel(prodparaconfpanel); }, {"button_close"}},
      {"Configure > Output path",
       [] { return Panel(outputpathconfpanel); },
       {"OUTPUTPATHCONFPANEL_SELDIR", "button_close"}},
      {"Configure > Record mode", [] { return Panel(recordconfpanel); }, {"button_close"}},
      {"Configure > COM ports", [] { return Panel(comconfpanel); }, {"COMCONFPANEL_ASSIGN"}},
      {"Configure > Publishing", [] { return Panel(publishpanel); }, {"PUBLISHPANEL_OK", "PUBLISHPANEL_CANCEL"}},
      {"Password", [] { return Panel(passwordpanel); }, {"PASSWORDPANEL_PASSWORD"}},
      {"Password > Change", [] { return Panel(changepwpanel); }, {"CHANGEPWPANEL_SAVE"}},
      {"Tools > Scope", [] { return Panel(parapanel); }, {"PARAPANEL_GET", "PARAPANEL_CALIBRATE"}, true},
      {"scope: connection", [] { return Panel(interfacepanel); }, {"INTERFACEPANEL_ACCEPT", "INTERFACEPANEL_DISCARD"}},
      {"scope: GF", [] { return Panel(gfpanel); }, {}},
      {"scope: vector", [] { return Panel(vecpanel); }, {}},
      {"calibration", [] { return Panel(calibpanel); }, {"CALIBPANEL_CLOSE"}},
      {"calibration to another system", [] { return Panel(calibpanel2); }, {"CALIBPANEL2_SEND", "CALIBPANEL2_CLOSE"}},
      {"calibration: axis scale", [] { return Panel(scaleaxispanel); }, {"SCALEAXISPANEL_CLOSE"}},
      {"Help > User's guide",
       [] {
         RunMenuItem("CBF_MenuBarHelp", mainpanelmenubar, MENUBAR_HELP_GUIDE, mainpanel);
         return TopLevelWith([](QWidget* w) { return w->findChild<QTextBrowser*>() != nullptr; });
       },
       {}},
  };
  const QSize screen = ScreenSize();
  const bool large = screen.width() >= 1920;
  auto check = [&](const Window& win, QWidget* window) {
    SCOPED_TRACE(win.name);
    ASSERT_NE(window, nullptr);
    pump(0.05);
    const QSize frame = window->frameGeometry().size();
    EXPECT_LE(frame.width(), screen.width());
    EXPECT_LE(window->height() + kTitleBar, screen.height()) << "no room for a title bar";
    for (const std::string& cut : CutWidgets(window)) ADD_FAILURE() << cut;
    for (const char* name : win.mustShow) {
      QWidget* w = window->findChild<QWidget*>(name);
      ASSERT_NE(w, nullptr) << name;
      EXPECT_TRUE(w->isVisibleTo(window)) << name;
      EXPECT_EQ(w->visibleRegion().boundingRect(), w->rect()) << name << " is partly hidden";
    }
    if (large && win.grows) {
      EXPECT_GE(frame.width(), 1400) << "a large screen's room goes unused";
    }
  };
  // The main window's numbers grow with a large screen, the overview's and the blocks' by
  // the same share (a block shown later is not scaled twice).
  auto pointSize = [](int panel, const char* name) {
    return PanelOf(panel)->root->findChild<QWidget*>(name)->font().pointSizeF();
  };
  auto textScales = [&] {
    SCOPED_TRACE("texts on the screen's scale");
    const double overview = pointSize(mainpanel, "MAINPANEL_GF1") / 16,
                 block = pointSize(sens5678panel, "SENS5678PANEL_GF5") / 12;
    EXPECT_NEAR(overview, block, 0.01);
    if (large)
      EXPECT_GT(overview, 1.2);
    else
      EXPECT_EQ(overview, 1.0);
  };
  for (const Window& win : windows) {
    QWidget* window = win.open();
    check(win, window);
    if (window == PanelOf(mainpanel)->root) textScales();
    if (window && window != PanelOf(mainpanel)->root) window->hide();
  }
  ASSERT_TRUE(viewer::OpenViewer({Recording()}));
  check({"viewer", nullptr, {"viewerTools"}, true},
        TopLevelWith([](QWidget* w) { return qobject_cast<viewer::ViewerWindow*>(w) != nullptr; }));
}

// The status bar of a run with eight sensors: when the screen has no room for the whole
// text, every sensor's count is still there in the short form ("7: 12345*" marks missed
// intervals), and the whole text is in the tool tip.
TEST_F(WindowsFit, TheStatusBarShowsEverySensorOfARun) {
  QWidget* window = MainWindowWithEightSensors(sens1234panel);
  pump(0.05);
  auto* lines = window->findChild<QLabel*>("status_lines");
  ASSERT_NE(lines, nullptr);
  const QString whole = lines->text();
  QString shortForm = "Lines";
  for (int n = 1; n <= kSensors; ++n) {
    EXPECT_TRUE(whole.contains(QString("Press line %1: 12345").arg(n))) << whole.toStdString();
    shortForm += QString(n == 1 ? " %1: 12345%2" : "  %1: 12345%2").arg(n).arg(n == 7 ? "*" : "");
  }
  window->grab();  // the field decides what it shows when it is drawn
  EXPECT_GE(lines->width(), lines->fontMetrics().horizontalAdvance(shortForm));
  if (lines->width() < lines->fontMetrics().horizontalAdvance(whole))
    EXPECT_TRUE(lines->toolTip().startsWith(whole + "\n\nSensor 1 Press line 1: 12345 lines written to "))
        << lines->toolTip().toStdString();
  else
    EXPECT_GE(ScreenSize().width(), 1920) << "the whole text fits only a large screen";

  // A short message is read whole beside the fields, which give it room while it shows.
  const QString message = QStringLiteral("Password settings saved (Password.ini)");
  const int widthBefore = lines->width();
  ShowStatusMessage(mainpanel, message.toStdString(), 5);
  pump(0.05);
  window->grab();
  int fieldsStart = window->width();
  for (QLabel* field : lines->parentWidget()->findChildren<QLabel*>())
    if (field->isVisible() && field->parentWidget() == lines->parentWidget())
      fieldsStart = std::min(fieldsStart, field->x());
  EXPECT_GE(fieldsStart, lines->fontMetrics().horizontalAdvance(message) + 8) << "the message is cut by the fields";
  ShowStatusMessage(mainpanel, "", 0);
  pump(0.05);
  window->grab();
  EXPECT_EQ(lines->width(), widthBefore) << "the fields take their room back";
}

}  // namespace
