// The run lives on the event loop: whatever else runs there (a modal dialog, a menu held
// open, a wait inside another callback) neither stops it nor stamps its values late.
#include <gtest/gtest.h>

#include <QFileDialog>
#include <QMenu>
#include <QMessageBox>
#include <QTimer>
#include <csignal>
#include <functional>
#include <map>
#include <vector>

#include "app/menu_bar.h"
#include "monitor/record_state.h"
#include "monitor/recording_run.h"
#include "monitor/recording_session.h"
#include "monitor/sensor_controls.h"
#include "platform/timeutil.h"
#include "platform/ui_runtime.h"
#include "ui/controls.h"
#include "ui/panel_handles.h"

using namespace vemo;

namespace {
constexpr double kHold = 3.0;  // seconds a dialog stays open

struct Nesting {
  const char* name;
  std::function<void()> open;  // opens something that runs its own event loop for kHold
};

const Nesting kNestings[] = {
    {"message box",
     [] {
       QMessageBox box(QMessageBox::Information, "About", "held open");
       QTimer::singleShot(int(kHold * 1000), &box, &QDialog::accept);
       box.exec();
     }},
    {"menu held open",
     [] {
       QMenu menu;
       menu.addAction("Sensors 1 to 4");
       QTimer::singleShot(int(kHold * 1000), &menu, &QMenu::close);
       menu.exec(QPoint(10, 10));
     }},
    {"file dialog",
     [] {
       QFileDialog dialog(nullptr, "OUTPUT FILE NAME");
       dialog.setOption(QFileDialog::DontUseNativeDialog);
       QTimer::singleShot(int(kHold * 1000), &dialog, &QDialog::reject);
       dialog.exec();
     }},
    {"a wait inside another callback", [] { DelayWithEventProcessing(kHold); }},
};

// Seconds of the day of a data line's time ("HH:MM:SS" after the date).
int SecondOf(const std::string& line) {
  return std::stoi(line.substr(11, 2)) * 3600 + std::stoi(line.substr(14, 2)) * 60 + std::stoi(line.substr(17, 2));
}

class RunEvents : public RecordingSession {
 protected:
  // The data lines of a sensor's file (header and column line left out).
  std::vector<std::string> DataLines(const std::string& name) {
    auto lines = Lines(ReadFile(FileOf(name)));
    return lines.size() > 3 ? std::vector<std::string>(lines.begin() + 3, lines.end()) : std::vector<std::string>{};
  }
};
}  // namespace

TEST_F(RunEvents, AnythingHeldOpenDuringAnIntervalRunMissesNoTick) {
  for (const Nesting& nesting : kNestings) {
    SCOPED_TRACE(nesting.name);
    Configure(1, "Line1");
    Configure(5, "Line5");
    SetRecordMode(1, 1, 1);
    SetColumns({0, 0, 0, 0, 0, 1});
    dialogs().confirmAnswers = {1};  // the last case's files go
    After(1.2, nesting.open);
    After(6.5, [] { Menu(MENUBAR_DATAREC_STOP); });
    Menu(MENUBAR_DATAREC_START);
    for (const char* name : {"Line1", "Line5"}) {
      const auto lines = DataLines(name);
      // One answer a second for 6.5 s, whatever was open meanwhile.
      EXPECT_GE(lines.size(), 6u) << name;
      for (std::size_t i = 1; i < lines.size(); ++i)
        EXPECT_LE(SecondOf(lines[i]) - SecondOf(lines[i - 1]), 2) << name << ": " << lines[i];
    }
    EXPECT_EQ(rec[1].ticksMissed, 0);
    EXPECT_EQ(rec[5].ticksMissed, 0);
  }
}

TEST_F(RunEvents, AnythingHeldOpenDuringATriggeredRunKeepsEveryFrameAtTheSecondItCame) {
  int tcp = 1;  // each case has a fresh pair of sensors: one over TCP, one on a serial line
  for (const Nesting& nesting : kNestings) {
    SCOPED_TRACE(nesting.name);
    const int pair[] = {tcp, tcp + 4};
    for (int n = 1; n <= 8; ++n) SetCtrlVal(sensconfpanel, ConfRowOf(n).enable, 0);
    for (int n : pair) {
      auto o = sensor_[n]->options();
      o.triggerRateHz = 50;
      sensor_[n]->setOptions(o);
      Configure(n, "Line" + std::to_string(n));
    }
    SetRecordMode(2, 1, 1);
    SetColumns({0, 0, 0, 0, 0, 1});
    After(0.5, nesting.open);
    SilenceAt(kHold + 1.5, {pair[0], pair[1]});
    After(kHold + 2.0, [] { Menu(MENUBAR_DATAREC_STOP); });
    Menu(MENUBAR_DATAREC_START);
    for (int n : pair) {
      const auto lines = DataLines("Line" + std::to_string(n));
      const long sent = long(sensor_[n]->answersSent()) - 1;  // less the version
      EXPECT_EQ(long(lines.size()), sent) << n;
      ASSERT_FALSE(lines.empty());
      // Values carry the second they came in: every second of the run has its lines, and
      // none piles up behind what was held open.
      std::map<int, int> perSecond;
      for (const auto& line : lines) ++perSecond[SecondOf(line)];
      EXPECT_GE(long(perSecond.size()), SecondOf(lines.back()) - SecondOf(lines.front())) << n;
      for (auto [second, count] : perSecond) EXPECT_LE(count, 60) << n << " at " << second;
    }
    ++tcp;
  }
}

TEST_F(RunEvents, TheCloseQuestionLeavesTheRunGoingAndItsDefaultIsCancel) {
  Configure(1, "Line1");
  SetRecordMode(1, 1, 1);
  SetColumns({0, 0, 0, 0, 0, 1});
  dialogs().confirmAnswers = {0};  // Cancel
  After(0.5, [] { RunCallback("CBF_P", {mainpanel, 0, EVENT_CLOSE}); });
  After(3.5, [] {
    EXPECT_TRUE(RunInProgress());
    Menu(MENUBAR_DATAREC_STOP);
  });
  Menu(MENUBAR_DATAREC_START);
  EXPECT_EQ(dialogs().countTitled("ATTENTION!"), 1);
  EXPECT_GE(DataLines("Line1").size(), 3u);
}

TEST_F(RunEvents, ATerminationSignalStopsTheRunWithoutAQuestionAndEveryLineIsWhole) {
  for (int n : {1, 5}) {
    auto o = sensor_[n]->options();
    o.triggerRateHz = 100;
    sensor_[n]->setOptions(o);
    Configure(n, "Line" + std::to_string(n));
  }
  SetRecordMode(2, 1, 1);
  SetColumns({1, 1, 1, 1, 1, 1, 1, 1, 1});
  SetTerminationHandler(CloseProgram);
  for (int signal : {SIGTERM, SIGHUP}) {
    SCOPED_TRACE(signal);
    dialogs().confirmAnswers = {1};
    const std::size_t asked = dialogs().shown.size();
    // Raised once the run is well under way: both files have lines.
    double raisedAt = 0;
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
      if (raisedAt > 0 || !RunRecording() || rec[1].linesWritten < 30 || rec[5].linesWritten < 30) return;
      raisedAt = Timer();
      std::raise(signal);
    });
    watch.start(20);
    After(20.0, [] { Menu(MENUBAR_DATAREC_STOP); });  // only if the signal did nothing
    Menu(MENUBAR_DATAREC_START);
    ASSERT_GT(raisedAt, 0.0);
    EXPECT_LT(Timer() - raisedAt, 1.0);
    // Only Start's own question about the last case's files, no close question.
    for (std::size_t i = asked; i < dialogs().shown.size(); ++i)
      EXPECT_EQ(dialogs().shown[i].text.find("Stop it and close"), std::string::npos);
    for (const char* name : {"Line1", "Line5"}) {
      const std::string text = ReadFile(FileOf(name));
      ASSERT_GT(text.size(), 2u);
      EXPECT_EQ(text.substr(text.size() - 2), "\r\n") << name;
      EXPECT_GT(DataLines(name).size(), 20u) << name;
    }
  }
  SetTerminationHandler(nullptr);
}
