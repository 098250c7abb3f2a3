// Live values on the scope: displays, bars, the four history buffers and their charts,
// the profile chart, the big displays; and the order that stops automatic sending.
#include "scope/live_display.h"

#include <algorithm>
#include <cstdint>
#include <utility>

#include "platform/serial.h"
#include "platform/tcp.h"
#include "platform/timeutil.h"
#include "platform/ui_runtime.h"
#include "scope/exchanges.h"
#include "scope/scope_state.h"
#include "sensor/frame_codec.h"
#include "sensor/link.h"
#include "sensor/parameter_block.h"
#include "ui/controls.h"
#include "ui/panel_handles.h"

namespace vemo {

namespace {
constexpr int kHistory = 300;  // 100 samples of three values

// A table cell value truncated to a signed 16-bit integer, as the band arithmetic uses it.
int BandWord(double v) { return static_cast<std::int16_t>(ToWord(v)); }

double Cell(int column, int row) {
  double v = 0;
  GetTableCellVal(parapanel, PARAPANEL_TEACHTABLE, MakePoint(column, row), &v);
  return v;
}

// Makes room at the end and writes the newest sample there as three neighbouring values, the
// layout in which the charts take their three traces. The buffer must hold kHistory values.
void Push(double* buf, double a, double b, double c) {
  Shift(buf, kHistory, -3);
  buf[kHistory - 3] = a;
  buf[kHistory - 2] = b;
  buf[kHistory - 1] = c;
}
}  // namespace

// Shows the latest live values and adds a sample to all four histories, whichever source is
// selected, so each chart has its past ready when the source changes. Only the selected source
// gets its limits from the teach table; the others are stored with limits of 0.
void SetPanelData() {
  double gfUpper = 0.0, gfLower = 0.0;
  int normUpper = 0, normLower = 0, intUpper = 0, intLower = 0;

  SetCtrlVal(parapanel, PARAPANEL_BARCHREF, unsigned(dataChRef));
  SetCtrlVal(parapanel, PARAPANEL_BARCHDIR, unsigned(dataChDir));
  SetCtrlVal(parapanel, PARAPANEL_BARCHDIF, unsigned(dataChDif));
  SetCtrlVal(parapanel, PARAPANEL_CHREF, unsigned(dataChRef));
  SetCtrlVal(parapanel, PARAPANEL_CHDIR, unsigned(dataChDir));
  SetCtrlVal(parapanel, PARAPANEL_CHDIF, unsigned(dataChDif));
  SetCtrlVal(parapanel, PARAPANEL_NORM, unsigned(dataNorm));
  SetCtrlVal(parapanel, PARAPANEL_INT, unsigned(dataInt));
  SetCtrlVal(parapanel, PARAPANEL_GF, dataGfDouble);
  SetCtrlVal(gfpanel, GFPANEL_GF, dataGfDouble);
  SetCtrlVal(parapanel, PARAPANEL_VEC, unsigned(dataVec));
  SetCtrlVal(vecpanel, VECPANEL_VECTOR, unsigned(dataVec));
  SetCtrlVal(parapanel, PARAPANEL_TEMP, unsigned(dataTemp));
  SetCtrlVal(parapanel, PARAPANEL_PP, dataPPDouble);

  SetCtrlAttribute(gfpanel, GFPANEL_GF, ATTR_TEXT_BGCOLOR, dataVec == 255 ? VAL_RED : VAL_GREEN);

  int n = 0;
  GetCtrlVal(parapanel, PARAPANEL_NO, &n);
  GetCtrlVal(parapanel, PARAPANEL_SOURCE, &source);
  // The number on the panel counts from 0, the table rows from 1.
  const int row = n + 1;
  switch (source) {
    case 0:
      // Columns 1 and 2 hold the middle and the half width of the band: 950 and 80 give 1030, cut
      // to 1000, and a lower limit of 870.
      normUpper = std::min(BandWord(Cell(1, row) + Cell(2, row)), 1000);
      normLower = std::max(BandWord(Cell(1, row) - Cell(2, row)), 0);
      break;
    case 1:
      intUpper = std::min(BandWord(Cell(3, row) + Cell(4, row)), 4095);
      intLower = std::max(BandWord(Cell(3, row) - Cell(4, row)), 0);
      break;
    case 2:
      // These limits keep their fractions and have no upper cut: 12.5 and 0.8 give 13.3 and 11.7.
      gfUpper = Cell(1, row) + Cell(2, row);
      gfLower = std::max(Cell(1, row) - Cell(2, row), 0.0);
      break;
    default: break;
  }

  // The raw history has no limits; its three traces are the three channels.
  Push(rawbuf, dataChRef, dataChDir, dataChDif);
  Push(normbuf, dataNorm, normUpper, normLower);
  Push(intbuf, dataInt, intUpper, intLower);
  Push(gfbuf, dataGfDouble, gfUpper, gfLower);
}

void ShowGraph() {
  GetCtrlVal(parapanel, PARAPANEL_SOURCE, &source);
  struct Chart {
    int control;
    const double* buf;
    double fixedMax;
    double margin;
  };
  // Indexed by the source number, so the rows must keep this order.
  const Chart kCharts[4] = {
      {PARAPANEL_GRAPHNORM, normbuf, 1000, 15},
      {PARAPANEL_GRAPHINT, intbuf, 4096, 25},
      {PARAPANEL_GRAPHGF, gfbuf, 200, 3},
      {PARAPANEL_GRAPHRAW, rawbuf, 4096, 25},
  };
  // Keeps the index within the four charts.
  if (source > 3) return;
  const Chart& c = kCharts[source];
  double ymin = 0, ymax = c.fixedMax;
  // The automatic range covers the limits as well as the values: entries from 400 to 600 with a
  // margin of 15 give an axis from 385 to 615. Samples stored with limits of 0 hold the lower end
  // at 0 until they have been pushed out.
  if (scale == 1) {
    double lo = 10000, hi = 0;
    for (int i = 0; i < kHistory; ++i) {
      lo = std::min(lo, c.buf[i]);
      hi = std::max(hi, c.buf[i]);
    }
    ymin = std::max(lo - c.margin, 0.0);
    ymax = hi + c.margin;
  }
  SetAxisScalingMode(parapanel, c.control, VAL_LEFT_YAXIS, VAL_MANUAL, ymin, ymax);
  SetCtrlAttribute(parapanel, c.control, ATTR_POINTS_PER_SCREEN, 101);
  // The count is that of the values in all three traces, not of the samples.
  PlotStripChart(parapanel, c.control, c.buf, kHistory);
}

void ShowProfile() {
  SetCtrlVal(parapanel, PARAPANEL_PP, dataPPDouble);
  if (scaleprof == 1) {
    // The extremes are still in tenths, unlike profileBuf: 120 and 850 give an axis from 9 to 88.
    double ymin = std::max(minprof / 10.0 - 3, 0.0);
    double ymax = maxprof / 10.0 + 3;
    // A minimum well above the maximum would turn the axis round: 900 and 100 give 87 and 13,
    // which are exchanged.
    if (ymin > ymax) std::swap(ymin, ymax);
    // The count comes from the sensor; the limit keeps the plot from reading past the 150 entries
    // of profileBuf.
    const int count = std::min<int>(anzprof, 150);
    SetAxisScalingMode(parapanel, PARAPANEL_GRAPHPROFILE, VAL_LEFT_YAXIS, VAL_MANUAL, ymin, ymax);
    SetCtrlAttribute(parapanel, PARAPANEL_GRAPHPROFILE, ATTR_POINTS_PER_SCREEN, anzprof + 2);
    PlotStripChart(parapanel, PARAPANEL_GRAPHPROFILE, profileBuf, count);
  } else {
    SetAxisScalingMode(parapanel, PARAPANEL_GRAPHPROFILE, VAL_LEFT_YAXIS, VAL_MANUAL, 0, 200);
    SetCtrlAttribute(parapanel, PARAPANEL_GRAPHPROFILE, ATTR_POINTS_PER_SCREEN, 151);
    PlotStripChart(parapanel, PARAPANEL_GRAPHPROFILE, profileBuf, 150);
  }
}

}  // namespace vemo
