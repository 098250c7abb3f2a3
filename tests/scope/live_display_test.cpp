// Live values on the scope: displays, tolerance bands, history buffers and charts, profile.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "platform/widgets.h"
#include "scope/exchanges.h"
#include "scope/live_display.h"
#include "scope/scope_state.h"
#include "scope_helpers.h"
#include "sensor/parameter_block.h"

using namespace vemo;
using namespace scope_test;

namespace {
// The history buffers and scaling flags are globals that outlive a test, so each test starts from
// zeroed samples and fixed ranges.
class ScopeLiveDisplay : public AppFixture {
 protected:
  void SetUp() override {
    AppFixture::SetUp();
    // 300 values are 100 samples of three traces, stored sample by sample; the newest sits at 297
    // to 299.
    for (double* b : {rawbuf, normbuf, intbuf, gfbuf}) std::fill(b, b + 300, 0.0);
    scale = 0;
    scaleprof = 0;
  }
};

// Plays the part of a received frame: SetPanelData reads these globals, so a test sets them first
// and then calls it.
void SetLive(int chRef, int chDir, int chDif, int norm, int inten, double gf, int vec) {
  dataChRef = chRef;
  dataChDir = chDir;
  dataChDif = chDif;
  dataNorm = norm;
  dataInt = inten;
  dataGfDouble = gf;
  dataVec = vec;
}

StripChart* Chart(int control) { return qobject_cast<StripChart*>(AppFixture::widget(parapanel, control)); }

struct Range {
  double min, max;
};
// The mode is checked here as well, so a chart left in automatic scaling fails even if its limits
// happen to match.
Range YRange(int control) {
  int mode = -1;
  Range r{-1, -1};
  GetAxisScalingMode(parapanel, control, VAL_LEFT_YAXIS, &mode, &r.min, &r.max);
  EXPECT_EQ(mode, VAL_MANUAL);
  return r;
}
}  // namespace

// The new sample's band is the cell value plus and minus its tolerance: columns 1 and 2 for NORM
// and GF, 3 and 4 for INT. Source 3 has no band, and the buffers of the other sources get zeros.
TEST_F(ScopeLiveDisplay, BandOfTheSelectedRowIsLimitedAndOnlyTheSourceBufferGetsIt) {
  struct Case {
    int source;
    double cells[4];                  // row No.: + 1
    double norm[2], inten[2], gf[2];  // upper, lower of the new sample
  };
  // 990 + 25 = 1015 is cut to 1000, 10 - 25 is raised to 0 and 4090 + 20 is cut to 4095.
  // Truncation comes after the sum: 500.9 + 25.5 = 526.4 gives 526, where truncated cells would
  // give 525.
  const Case cases[] = {
      {0, {990, 25, 0, 0}, {1000, 965}, {0, 0}, {0, 0}},
      {0, {10, 25, 0, 0}, {35, 0}, {0, 0}, {0, 0}},
      {0, {500.9, 25.5, 0, 0}, {526, 475}, {0, 0}, {0, 0}},  // truncated toward zero
      {1, {0, 0, 4090, 20}, {0, 0}, {4095, 4070}, {0, 0}},
      {1, {0, 0, 10, 20}, {0, 0}, {30, 0}, {0, 0}},
      {2, {1.5, 2.0, 0, 0}, {0, 0}, {0, 0}, {3.5, 0.0}},
      {2, {150.5, 60.2, 0, 0}, {0, 0}, {0, 0}, {210.7, 90.3}},  // no upper limit
      {3, {500, 25, 2000, 100}, {0, 0}, {0, 0}, {0, 0}},
  };
  SetCtrlVal(parapanel, PARAPANEL_NO, 7);
  SetLive(1, 2, 3, 600, 2000, 55.5, 4);
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "source " << c.source << " cells " << c.cells[0] << "," << c.cells[1] << ","
                                    << c.cells[2] << "," << c.cells[3]);
    for (int col = 1; col <= 4; ++col) SetCell(col, 8, c.cells[col - 1]);
    SetCell(1, 1, 300);  // row 0 must not be used
    SetCtrlVal(parapanel, PARAPANEL_SOURCE, c.source);
    SetPanelData();
    EXPECT_EQ(source, c.source);
    EXPECT_DOUBLE_EQ(normbuf[298], c.norm[0]);
    EXPECT_DOUBLE_EQ(normbuf[299], c.norm[1]);
    EXPECT_DOUBLE_EQ(intbuf[298], c.inten[0]);
    EXPECT_DOUBLE_EQ(intbuf[299], c.inten[1]);
    EXPECT_NEAR(gfbuf[298], c.gf[0], 1e-9);
    EXPECT_NEAR(gfbuf[299], c.gf[1], 1e-9);
  }
}

TEST_F(ScopeLiveDisplay, EachFrameShiftsTheHistoryByOneSample) {
  SetCtrlVal(parapanel, PARAPANEL_SOURCE, 3);
  // There is room for 100 samples, so the 101st frame pushes out the first.
  for (int k = 1; k <= 101; ++k) {
    SetLive(k, 1000 + k, 2000 + k, 10 + k, 20 + k, k / 10.0, 0);
    SetPanelData();
    if (k == 1) {
      EXPECT_EQ(rawbuf[296], 0.0) << "older samples are still zero";
      EXPECT_EQ(rawbuf[297], 1.0);
    }
  }
  // Sample 1 has dropped out; sample 2 is the oldest, sample 101 the newest.
  const double oldest[3] = {2, 1002, 2002}, newest[3] = {101, 1101, 2101};
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(rawbuf[i], oldest[i]);
    EXPECT_EQ(rawbuf[297 + i], newest[i]);
  }
  // NORM is 10 + k, so sample 2 gives 12 and sample 101 gives 111; INT is 20 + k and GF is k / 10.
  EXPECT_EQ(normbuf[0], 12);
  EXPECT_EQ(normbuf[297], 111);
  EXPECT_EQ(intbuf[297], 121);
  EXPECT_DOUBLE_EQ(gfbuf[0], 0.2);
  EXPECT_DOUBLE_EQ(gfbuf[297], 10.1);
  EXPECT_EQ(rawbuf[294], 100) << "the previous newest sample moved three places";
}

TEST_F(ScopeLiveDisplay, DisplaysAndBigDisplaysShowTheFrame) {
  SetLive(3111, 3222, 1333, 707, 2277, 98.7, 255);
  dataTemp = 41;
  dataGfRawDouble = 97.2;
  dataPPDouble = 4.5;
  SetPanelData();
  EXPECT_EQ(IntVal(PARAPANEL_CHREF), 3111);
  EXPECT_EQ(IntVal(PARAPANEL_CHDIR), 3222);
  EXPECT_EQ(IntVal(PARAPANEL_CHDIF), 1333);
  EXPECT_DOUBLE_EQ(RealVal(parapanel, PARAPANEL_BARCHDIR), 3222);
  EXPECT_EQ(IntVal(PARAPANEL_NORM), 707);
  EXPECT_EQ(IntVal(PARAPANEL_INT), 2277);
  EXPECT_EQ(IntVal(PARAPANEL_TEMP), 41);
  EXPECT_EQ(IntVal(PARAPANEL_VEC), 255);
  EXPECT_NEAR(RealVal(parapanel, PARAPANEL_GF), 98.7, 1e-9);
  EXPECT_NEAR(RealVal(parapanel, PARAPANEL_PP), 4.5, 1e-9);
  EXPECT_NEAR(RealVal(gfpanel, GFPANEL_GF), 98.7, 1e-9);
  EXPECT_EQ(RealVal(vecpanel, VECPANEL_VECTOR), 255);

  // The big GF display is red while no vector is detected, green otherwise.
  for (int vec : {255, 0, 30, 255, 254}) {
    // 255 alone means red: 0 and 254 must be green, and the second 255 checks that the colour also
    // turns back.
    dataVec = vec;
    SetPanelData();
    EXPECT_EQ(Attr(gfpanel, GFPANEL_GF, ATTR_TEXT_BGCOLOR), vec == 255 ? 0xFF0000 : 0x00FF00) << vec;
  }
}

TEST_F(ScopeLiveDisplay, GraphPlotsTheWholeHistoryInAFixedOrAutomaticRange) {
  struct Case {
    int source, chart;
    double* buf;
    Range fixed;
    double low, high;  // filled into the buffer
    Range automatic;
  };
  // The automatic range adds a margin to the lowest and highest value: 15 for NORM, 25 for INT and
  // RAW, 3 for GF. For NORM, 400 - 15 = 385 and 600 + 15 = 615.
  const Case cases[] = {
      {0, PARAPANEL_GRAPHNORM, normbuf, {0, 1000}, 400, 600, {385, 615}},
      {1, PARAPANEL_GRAPHINT, intbuf, {0, 4096}, 1000, 3000, {975, 3025}},
      {2, PARAPANEL_GRAPHGF, gfbuf, {0, 200}, 2, 95.5, {0, 98.5}},  // 2 - 3 is raised to 0
      {3, PARAPANEL_GRAPHRAW, rawbuf, {0, 4096}, 100, 4000, {75, 4025}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.source);
    // 7 and 300 share no factor, so i * 7 % 300 takes each value from 0 to 299 once, and the
    // samples jump about instead of rising steadily. Entries 10 and 20 then get the exact
    // extremes, free of rounding.
    for (int i = 0; i < 300; ++i) c.buf[i] = c.low + (c.high - c.low) * ((i * 7) % 300) / 299.0;
    c.buf[10] = c.low;
    c.buf[20] = c.high;
    SetCtrlVal(parapanel, PARAPANEL_SOURCE, c.source);
    ClearStripChart(parapanel, c.chart);

    scale = 0;
    ShowGraph();
    Range r = YRange(c.chart);
    EXPECT_EQ(r.min, c.fixed.min);
    EXPECT_EQ(r.max, c.fixed.max);
    EXPECT_EQ(Attr(parapanel, c.chart, ATTR_POINTS_PER_SCREEN), 101);
    // Trace t takes every third value from buf[t] on, so its last point is buf[297 + t].
    for (int t = 0; t < 3; ++t) {
      const std::vector<double> trace = Chart(c.chart)->trace(t);
      ASSERT_EQ(trace.size(), 100u);
      EXPECT_EQ(trace.front(), c.buf[t]);
      EXPECT_EQ(trace.back(), c.buf[297 + t]);
    }

    scale = 1;
    ShowGraph();
    r = YRange(c.chart);
    EXPECT_NEAR(r.min, c.automatic.min, 1e-9);
    EXPECT_NEAR(r.max, c.automatic.max, 1e-9);
  }
}

TEST_F(ScopeLiveDisplay, AutomaticRangeStartsAtZeroWhileTheHistoryIsFilling) {
  SetCtrlVal(parapanel, PARAPANEL_SOURCE, 0);
  SetLive(0, 0, 0, 700, 0, 0, 0);
  SetPanelData();
  // The 99 samples not yet filled count as values: the minimum is 0, 0 - 15 is raised to 0, and
  // the maximum is 700 + 15 = 715.
  scale = 1;
  ShowGraph();
  const Range r = YRange(PARAPANEL_GRAPHNORM);
  EXPECT_EQ(r.min, 0);
  EXPECT_EQ(r.max, 715);
}

TEST_F(ScopeLiveDisplay, ProfileChartFixedOrScaledToTheValidValues) {
  for (int i = 0; i < 150; ++i) profileBuf[i] = 20 + i / 10.0;
  dataPPDouble = 12.3;

  // Fixed: 0 to 200, all 150 values.
  scaleprof = 0;
  ShowProfile();
  EXPECT_NEAR(RealVal(parapanel, PARAPANEL_PP), 12.3, 1e-9);
  Range r = YRange(PARAPANEL_GRAPHPROFILE);
  EXPECT_EQ(r.min, 0);
  EXPECT_EQ(r.max, 200);
  EXPECT_EQ(Attr(parapanel, PARAPANEL_GRAPHPROFILE, ATTR_POINTS_PER_SCREEN), 151);
  EXPECT_EQ(Chart(PARAPANEL_GRAPHPROFILE)->trace(0).size(), 150u);

  struct Case {
    int minprof, maxprof, anzprof;
    Range expected;
  };
  // minprof and maxprof are in tenths and the margin is 3: 200 and 350 give 20 - 3 = 17 and 35 + 3
  // = 38. The margins come before the swap: 900 and 100 give 87 and 13, then 13 and 87.
  const Case cases[] = {
      {200, 350, 80, {17, 38}},
      {20, 500, 150, {0, 53}},   // minimum below 0 is raised to 0
      {900, 100, 10, {13, 87}},  // minimum above maximum: swapped
      {0, 0, 0, {0, 3}},         // nothing valid: no point, 2 points per screen
  };
  scaleprof = 1;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.anzprof);
    ClearStripChart(parapanel, PARAPANEL_GRAPHPROFILE);
    minprof = c.minprof;
    maxprof = c.maxprof;
    anzprof = c.anzprof;
    ShowProfile();
    r = YRange(PARAPANEL_GRAPHPROFILE);
    EXPECT_NEAR(r.min, c.expected.min, 1e-9);
    EXPECT_NEAR(r.max, c.expected.max, 1e-9);
    EXPECT_EQ(Attr(parapanel, PARAPANEL_GRAPHPROFILE, ATTR_POINTS_PER_SCREEN), c.anzprof + 2);
    const std::vector<double> trace = Chart(PARAPANEL_GRAPHPROFILE)->trace(0);
    ASSERT_EQ(trace.size(), size_t(c.anzprof));
    // back() on an empty vector is undefined, and the last case draws no point.
    if (c.anzprof > 0) {
      EXPECT_EQ(trace.back(), profileBuf[c.anzprof - 1]);
    }
  }
}
