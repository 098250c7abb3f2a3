#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "monitor/acquisition.h"
#include "monitor/evaluation.h"
#include "monitor/record_state.h"
#include "monitor/sensor_controls.h"
#include "monitor/sensor_display.h"
#include "platform/timeutil.h"
#include "platform/ui_runtime.h"
#include "sensor/parameter_block.h"
#include "support/app_fixture.h"
#include "support/samples.h"
#include "ui/controls.h"
#include "ui/panel_handles.h"

using namespace vemo;

using LiveCapability = AppFixture;

TEST_F(LiveCapability, OverTheSameValuesAsMeanAndDeviationShownInTheOverviewAndKeptForPublishing) {
  struct Case {
    const char* what;
    double setValue, tolerance;
    std::vector<double> values;
    const char* text;
    double cp, cpk;  // worked out by hand: (U - L) / 6s and min(U - mean, mean - L) / 3s
  } cases[] = {
      {"first value: s = 0", 85, 5, {86}, "Cp \u2013  Cpk \u2013", NAN, NAN},
      {"centred", 85, 5, {84, 86}, "Cp 1.18  Cpk 1.18", 10 / (6 * std::sqrt(2.0)), 5 / (3 * std::sqrt(2.0))},
      {"off centre", 85, 5, {86, 88, 90}, "Cp 0.83  Cpk 0.33", 10.0 / 12, 2.0 / 6},
      {"lower limit cut at 0",
       10,
       15,
       {0, 25},
       "Cp 0.24  Cpk 0.24",
       25 / (6 * std::sqrt(312.5)),
       12.5 / (3 * std::sqrt(312.5))},
      {"mean outside", 85, 5, {95, 97}, "Cp 1.18  Cpk -1.41", 10 / (6 * std::sqrt(2.0)), -6 / (3 * std::sqrt(2.0))},
  };
  for (int n : {1, 5, 8}) {
    const SensorBlockControls b = BlockOf(n);
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.what) + " on sensor " + std::to_string(n));
      InitDataRecVariables();
      SetCtrlVal(b.panel, b.setValue, c.setValue);
      SetCtrlVal(b.panel, b.tolerance, c.tolerance);
      RunCallback("CBF_LimitsSens" + std::to_string(n), {b.panel, b.tolerance, EVENT_COMMIT});
      for (double v : c.values) {
        EvaluateValue(n, GfSample(v, WallClockMs()));
      }
      FlushSensorDisplays();
      std::string shown;
      GetCtrlVal(mainpanel, CtrlIdOf(("MAINPANEL_CAPABILITY" + std::to_string(n)).c_str()), &shown);
      EXPECT_EQ(shown, c.text);
      const ValueEvaluation& e = rec[n].evaluation;
      if (std::isnan(c.cp)) {
        EXPECT_TRUE(std::isnan(e.cp) && std::isnan(e.cpk));
      } else {
        EXPECT_NEAR(e.cp, c.cp, 1e-9);
        EXPECT_NEAR(e.cpk, c.cpk, 1e-9);
      }
    }
  }
}
