// Every value is evaluated and filed; the panels show the latest one at most about thirty
// times a second, and the last one when the run ends.
#include <gtest/gtest.h>

#include <QDoubleSpinBox>
#include <QLineEdit>
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "monitor/acquisition.h"
#include "monitor/evaluation.h"
#include "monitor/record_state.h"
#include "monitor/recording_session.h"
#include "monitor/sensor_controls.h"
#include "monitor/sensor_display.h"
#include "platform/timeutil.h"
#include "platform/ui_runtime.h"
#include "platform/widgets.h"
#include "sensor/parameter_block.h"
#include "support/app_fixture.h"
#include "support/samples.h"
#include "ui/controls.h"
#include "ui/panel_handles.h"

using namespace vemo;

namespace {
double Val(int panel, int control) {
  double v = 0;
  GetCtrlVal(panel, control, &v);
  return v;
}

// Hands the value straight to the evaluation, stamped with the current time; no sensor, run or
// data file takes part.
void Feed(int n, double gf) { EvaluateValue(n, GfSample(gf, WallClockMs())); }

// Counts the texts a numeric display has shown.
struct TextChanges {
  // textChanged fires only when the text really differs, so a refresh that writes the same number
  // again is not counted.
  explicit TextChanges(QWidget* box) {
    QObject::connect(box->findChild<QLineEdit*>(), &QLineEdit::textChanged, [this] { ++count; });
  }
  int count = 0;
};
}  // namespace

using DisplayRate = AppFixture;

TEST_F(DisplayRate, AValueAfterAQuietMomentShowsAtOnceAndABurstShowsItsLastValueAtTheNextFrame) {
  InitDataRecVariables();
  const SensorBlockControls b = BlockOf(2);
  DisplayPanel(mainpanel);
  DisplayPanel(b.panel);              // the block is on the screen
  // The wait is longer than one frame, so the next value finds no recent refresh holding it back.
  pump(kDisplayFrameSeconds + 0.05);  // quiet
  Feed(2, 81);
  EXPECT_EQ(Val(b.panel, b.gf), 81) << "shown at once";
  // Nothing pumps the event loop between these values, so they fall into the frame that 81 has
  // just opened.
  for (double v : {82, 83, 84}) Feed(2, v);
  EXPECT_EQ(Val(b.panel, b.gf), 81) << "the burst waits for the next frame";
  EXPECT_EQ(rec[2].anzData, 4) << "but is evaluated";
  // The mean of 81, 82, 83 and 84, though only 81 has reached the panel so far.
  EXPECT_DOUBLE_EQ(rec[2].evaluation.mean, 82.5);
  pump(kDisplayFrameSeconds + 0.03);
  EXPECT_EQ(Val(b.panel, b.gf), 84);
  // The display rounds to two decimals, hence the margin of 0.005.
  EXPECT_NEAR(Val(b.panel, b.mean), 82.5, 0.005);
}

TEST_F(DisplayRate, AHiddenBlockOrACoveredOverviewIsWrittenWhenItIsShown) {
  InitDataRecVariables();
  DisplayPanel(mainpanel);
  DisplayPanel(sens1234panel);  // covers the overview
  HidePanel(sens5678panel);
  const SensorBlockControls b = BlockOf(6);
  pump(kDisplayFrameSeconds + 0.05);
  Feed(6, 77);
  // Val reads what the control holds, hidden or not, so 0 means that the value was held back, not
  // merely out of sight.
  EXPECT_EQ(Val(b.panel, b.gf), 0) << "the hidden block is not written";
  EXPECT_EQ(Val(mainpanel, b.mainGf), 0) << "nor the covered overview";
  RunMenuItem("CBF_MenuBarViewData", mainpanelmenubar, MENUBAR_VIEW_SENSORS5TO8, mainpanel);
  EXPECT_EQ(Val(b.panel, b.gf), 77) << "shown with the block";
  EXPECT_NEAR(Val(b.panel, b.mean), 77, 0.005);
  // Opening the block brings only the block up to date; the overview is still covered and keeps
  // its old number.
  EXPECT_EQ(Val(mainpanel, b.mainGf), 0);
  RunMenuItem("CBF_MenuBarViewData", mainpanelmenubar, MENUBAR_VIEW_OVERVIEW, mainpanel);
  EXPECT_EQ(Val(mainpanel, b.mainGf), 77) << "shown with the overview";
}

TEST_F(RecordingSession, FastValuesAreAllFiledWhileThePanelsFollowAtDisplayRateAndEndOnTheLastValue) {
  auto o = sensor_[1]->options();
  o.triggerRateHz = 250;
  o.gfNoise = 2;
  sensor_[1]->setOptions(o);
  Configure(1, "Line1", 85, 5);
  SetRecordMode(2, 1, 1);
  SetColumns({0, 0, 0, 0, 0, 1});
  const SensorBlockControls b = BlockOf(1);
  TextChanges shown(widget(b.panel, b.gf));
  // The operator narrows the tolerance while values stream in.
  After(1.0, [&] { qobject_cast<QDoubleSpinBox*>(widget(b.panel, b.tolerance))->setValue(1); });
  // Stopping in mid-stream can leave a value waiting for its frame; the checks below need it on
  // the panels once the run is over.
  After(5.0, [] { Menu(MENUBAR_DATAREC_STOP); });  // values still arriving
  // The start command returns only when the run has ended, so the two readings of the timer
  // enclose the whole run.
  const double start = Timer();
  Menu(MENUBAR_DATAREC_START);
  const double seconds = Timer() - start;

  std::vector<double> gf;
  const auto lines = Lines(ReadFile(FileOf("Line1")));
  // The first three lines are the header. Date, time and their two tabs take 10 + 1 + 8 + 1 = 20
  // characters, and GF is the only column switched on, so the number starts at 20.
  for (std::size_t i = 3; i < lines.size(); ++i) gf.push_back(std::stod(lines[i].substr(20)));
  // Five seconds at 250 a second give about 1250 values; more than a thousand are needed for the
  // full history taken from the end below.
  ASSERT_GT(gf.size(), 1000u);
  // At about thirty frames a second, five seconds allow some 155 texts, far fewer than the values
  // filed.
  EXPECT_LE(shown.count, seconds / kDisplayFrameSeconds + 5) << gf.size() << " values in " << seconds << " s";

  // The panels end on the last value filed and the statistics of the last thousand,
  // judged against the narrowed limits.
  const std::vector<double> last(gf.end() - kHistory, gf.end());
  double sum = 0;
  int out = 0;
  // The narrowed limits are 85 - 1 and 85 + 1, both inclusive, and they also judge stored values
  // that arrived under the wider tolerance.
  for (double x : last) sum += x, out += (84 <= x && x <= 86) ? 0 : 1;
  const double mean = sum / kHistory;
  double squares = 0;
  for (double x : last) squares += (x - mean) * (x - mean);
  EXPECT_EQ(Val(b.panel, b.gf), gf.back());
  EXPECT_EQ(Val(mainpanel, b.mainGf), gf.back());
  EXPECT_NEAR(Val(b.panel, b.mean), mean, 0.005);
  // Divides by one less than the count, as the sample standard deviation does.
  EXPECT_NEAR(Val(b.panel, b.stdDev), std::sqrt(squares / (kHistory - 1)), 0.005);
  EXPECT_NEAR(Val(b.panel, b.badPercent), 100.0 * out / kHistory, 0.005);
  int colour = 0;
  GetCtrlAttribute(b.panel, b.gf, ATTR_TEXT_BGCOLOR, &colour);
  EXPECT_EQ(colour, 84 <= gf.back() && gf.back() <= 86 ? VAL_GREEN : VAL_RED);
  const auto* chart = qobject_cast<StripChart*>(widget(b.panel, b.chart));
  ASSERT_NE(chart, nullptr);
  const std::vector<double> trace = chart->trace(0), upper = chart->trace(1);
  ASSERT_EQ(trace.size(), std::size_t(kHistory));
  // The trace must hold each of the last values in order, including those that came between two
  // frames and never showed as a number.
  EXPECT_TRUE(std::equal(last.begin(), last.end(), trace.begin()));
  EXPECT_EQ(upper.back(), 86);
}
