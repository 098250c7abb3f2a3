// The viewer on a panel PC's 1024 x 768 screen: every chart keeps a plot that can be read,
// no number or title is elided, the legends name each file and each kind of line once,
// value axes are ticked at round steps, and every number in the window has the operator's
// decimal separator.
#include <gtest/gtest.h>

#include <QApplication>
#include <QChart>
#include <QChartView>
#include <QGraphicsScene>
#include <QGraphicsTextItem>
#include <QHeaderView>
#include <QLabel>
#include <QLocale>
#include <QRegularExpression>
#include <QSplitter>
#include <QTableView>
#include <QTableWidget>
#include <QValueAxis>
#include <cmath>
#include <fstream>

#include "support/app_fixture.h"
#include "viewer/chart_legend.h"
#include "viewer/chart_series.h"
#include "viewer/control_chart_view.h"
#include "viewer/limits_dialog.h"
#include "viewer/viewer.h"
#include "viewer/viewer_window.h"

using namespace vemo::viewer;

namespace {
// What the window opens at on a 1024 x 768 screen (screen_fit.h: less a title bar and frame).
const QSize kPanelPcWindow(1014, 728);

class ViewerLayout : public AppFixture {
 protected:
  void TearDown() override {
    while (ViewerWindow* v = Window()) delete v;
    QLocale::setDefault(before_);
    AppFixture::TearDown();
  }
  static ViewerWindow* Window() {
    for (QWidget* w : QApplication::topLevelWidgets())
      if (auto* v = qobject_cast<ViewerWindow*>(w)) return v;
    return nullptr;
  }
  // An hour and a half of a drifting GF at 0.1 steps with a pause, named as a line's sensor
  // is named on the floor; limits in the header when `setValue` is given.
  std::string File(const std::string& name, const std::string& sensor, double base, double setValue = NAN) {
    std::ofstream out(path(name), std::ios::binary);
    out << "\t\tData Monitoring Results \r\nSensor:\t" << sensor << "\r\n";
    if (!std::isnan(setValue))
      out << "Parameter 6:\tSet value = " << setValue << "\r\nParameter 7:\tTolerance = 1.5\r\n";
    out << "Date\tTime\tGF\tPP\tVECTOR\t\r\n";
    for (int i = 0; i < 5400; ++i) {
      const int s = 8 * 3600 + i + (i >= 2700 ? 300 : 0);
      char line[128];
      std::snprintf(line, sizeof line, "03-15-2010\t%02d:%02d:%02d\t%.1f\t%.2f\t3\t\r\n", s / 3600, s / 60 % 60, s % 60,
                    base + 0.1 * (i * 7 % 23) + (i > 1000 && i < 1010 ? 4 : 0), 1.0 + 0.01 * (i % 90));
      out << line;
    }
    return path(name);
  }
  // Two files shown as on the panel PC, the control chart's tab made and laid out.
  ViewerWindow* OpenTwo(double setValueA = 86, double setValueB = 86) {
    dialogs().promptAnswers = {"", ""};
    EXPECT_TRUE(OpenViewer(
        {File("a.dat", "Line 1 Coater left", 85.0, setValueA), File("b.dat", "Line 2 Coater right", 86.0, setValueB)}));
    ViewerWindow* w = Window();
    if (!w) return nullptr;
    w->resize(kPanelPcWindow);
    w->show();
    pump(0.05);
    return w;
  }
  static ControlChartView* LaidOutControlChart(ViewerWindow* w) {
    ControlChartView* c = w->ShowControlChart();
    pump(0.05);
    return c;
  }
  static QChartView* ViewOf(QWidget* w, QChart* chart) {
    for (QChartView* v : w->findChildren<QChartView*>())
      if (v->chart() == chart) return v;
    return nullptr;
  }
  // The texts a chart draws: axis numbers, axis titles, labels.
  static QStringList ShownTexts(QChart* chart) {
    QStringList texts;
    for (QGraphicsItem* item : chart->scene()->items())
      if (auto* t = dynamic_cast<QGraphicsTextItem*>(item); t && t->isVisible() && !t->toPlainText().isEmpty())
        texts << t->toPlainText();
    return texts;
  }
  static QValueAxis* ValueAxis(QChart* chart, Qt::Orientation o) {
    for (QAbstractAxis* a : chart->axes(o))
      if (a->type() == QAbstractAxis::AxisTypeValue) return static_cast<QValueAxis*>(a);
    return nullptr;
  }
  QLocale before_;
};

double Ticks(const QValueAxis* a) {
  return std::floor(a->max() / a->tickInterval() + 1e-9) - std::ceil(a->min() / a->tickInterval() - 1e-9) + 1;
}

bool IsRound(double step) {
  const double power = std::pow(10.0, std::floor(std::log10(step) + 1e-9));
  const double f = step / power;
  return std::abs(f - 1) < 1e-9 || std::abs(f - 2) < 1e-9 || std::abs(f - 5) < 1e-9;
}
}  // namespace

// At 1024 x 768 every chart has a plot to read, on the time chart's tab and on the control
// chart's, and nothing drawn in them is cut short to "…".
TEST_F(ViewerLayout, EveryChartHasAReadablePlotAndNoElidedTextOnAPanelPc) {
  ViewerWindow* w = OpenTwo();
  ASSERT_NE(w, nullptr);
  ControlChartView* c = LaidOutControlChart(w);
  EXPECT_LE(w->minimumSizeHint().height(), kPanelPcWindow.height());
  EXPECT_EQ(w->size(), kPanelPcWindow);
  struct Case {
    const char* chart;
    QChart* of;
    double leastHeight;
  } cases[] = {
      {"individuals", c->individualsChart(), 120},
      {"moving ranges", c->rangeChart(), 80},
      {"histogram", w->histogramChart(), 100},
  };
  auto check = [](const Case& k) {
    SCOPED_TRACE(k.chart);
    EXPECT_GE(k.of->plotArea().height(), k.leastHeight);
    for (const QString& t : ShownTexts(k.of))
      EXPECT_FALSE(t.contains(QChar(0x2026)) || t.contains("...")) << t.toStdString();
  };
  for (const Case& k : cases) check(k);
  // The time chart's tab: the control chart's made the window no smaller.
  w->findChild<QTabWidget*>()->setCurrentIndex(0);
  pump(0.05);
  check({"time", w->timeChart(), 250});

  // The breach list shows its rule column whole: the columns fit the list's width, and the
  // rule column is as wide as the longest rule.
  QTableView* list = c->breachList();
  ASSERT_GT(list->model()->rowCount(), 0);
  const QHeaderView* head = list->horizontalHeader();
  EXPECT_LE(head->length(), list->viewport()->width() + 1);
  EXPECT_GE(head->sectionSize(2), list->fontMetrics().horizontalAdvance("6: 6 in a row rising or falling"));

  // The panes are a splitter the operator can drag: the histogram and table can be shut.
  auto* panes = w->findChild<QSplitter*>("viewerPanes");
  ASSERT_NE(panes, nullptr);
  EXPECT_GT(panes->sizes()[0], panes->sizes()[1]) << "the charts have the larger part";
  panes->setSizes({kPanelPcWindow.height(), 0});
  EXPECT_EQ(panes->sizes()[1], 0);
}

// The legends: each file once under its sensor's name (its line broken at the pause is one
// entry), each other column and each kind of limit once, whatever the number of series.
TEST_F(ViewerLayout, LegendsNameEachFileAndEachKindOfLineOnce) {
  struct Case {
    const char* what;
    double setValueB;
    bool pp;
    QStringList time;
  } cases[] = {
      {"shared limits", 86, false, {"Line 1 Coater left", "Line 2 Coater right", "Tolerance band", "Set value"}},
      {"limits of their own, PP shown",
       87,
       true,
       {"Line 1 Coater left", "Line 2 Coater right", "PP [GF units]", "Tolerance limits", "Set value"}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    ViewerWindow* w = OpenTwo(86, k.setValueB);
    ASSERT_NE(w, nullptr);
    w->ShowColumn(Column::Pp, k.pp);
    w->RedrawNow();
    pump(0.05);
    EXPECT_EQ(w->timeLegend()->texts(), k.time);
    // Every entry stands whole in the room the legend was given, outside the plot.
    ChartLegend* legend = w->timeLegend();
    EXPECT_LE(legend->heightForWidth(legend->width()), legend->height());
    EXPECT_LE(legend->minimumSizeHint().width(), legend->width());
    QChartView* view = ViewOf(w, w->timeChart());
    ASSERT_NE(view, nullptr);
    EXPECT_LE(legend->mapTo(w, QPoint(0, legend->height())).y(), view->mapTo(w, QPoint(0, 0)).y());
    EXPECT_FALSE(w->timeChart()->legend()->isVisible());
    delete w;
  }
  ViewerWindow* w = OpenTwo();
  ControlChartView* c = LaidOutControlChart(w);
  EXPECT_EQ(c->legend()->texts(),
            (QStringList{"Line 1 Coater left", "x\u0304, MR\u0304", "UCL, LCL, UCL(MR)", "Rule breach"}));
  c->ChooseFile(1);
  EXPECT_EQ(c->legend()->texts().front(), "Line 2 Coater right");
}

// Value axes are ticked at 1, 2 or 5 times a power of ten, fewer where the plot is lower.
TEST_F(ViewerLayout, ValueAxesAreTickedAtRoundSteps) {
  struct Step {
    double lo, hi;
    int most;
    double step;
  } steps[] = {
      {83.6, 90.7, 5, 2}, {0, 3.8, 5, 1}, {84.2, 84.9, 6, 0.2}, {0, 1, 2, 1}, {-0.03, 0.07, 6, 0.02}, {5, 5, 4, 1},
  };
  for (const Step& s : steps) EXPECT_DOUBLE_EQ(RoundStep(s.lo, s.hi, s.most), s.step) << s.lo << " … " << s.hi;

  ViewerWindow* w = OpenTwo();
  ASSERT_NE(w, nullptr);
  ControlChartView* c = LaidOutControlChart(w);
  struct Axis {
    const char* what;
    QValueAxis* axis;
  } axes[] = {
      {"time, GF", ValueAxis(w->timeChart(), Qt::Vertical)},
      {"individuals", ValueAxis(c->individualsChart(), Qt::Vertical)},
      {"moving ranges", ValueAxis(c->rangeChart(), Qt::Vertical)},
      {"histogram, GF", ValueAxis(w->histogramChart(), Qt::Horizontal)},
  };
  for (const Axis& a : axes) {
    SCOPED_TRACE(a.what);
    ASSERT_NE(a.axis, nullptr);
    EXPECT_EQ(a.axis->tickType(), QValueAxis::TicksDynamic);
    EXPECT_EQ(a.axis->tickAnchor(), 0);
    EXPECT_TRUE(IsRound(a.axis->tickInterval())) << a.axis->tickInterval();
    EXPECT_GE(Ticks(a.axis), 2) << a.axis->min() << " … " << a.axis->max();
  }
  // The moving-range chart dragged low and high: its numbers never crowd, a taller plot
  // gets at least as many.
  auto* charts = qobject_cast<QSplitter*>(ViewOf(c, c->rangeChart())->parentWidget());
  ASSERT_NE(charts, nullptr);
  const int total = charts->sizes()[0] + charts->sizes()[1];
  double previous = INFINITY;
  for (int low : {0, total / 2}) {
    charts->setSizes({total - low, low});  // 0: down to its least height
    pump(0.05);
    const QValueAxis* mr = axes[2].axis;
    const double ticks = Ticks(mr);
    EXPECT_GE(ticks, 2);
    EXPECT_GE(c->rangeChart()->plotArea().height() / ticks, QFontMetrics(mr->labelsFont()).height());
    EXPECT_LE(mr->tickInterval(), previous);
    previous = mr->tickInterval();
  }
}

// Under a German locale every number in the window has the decimal comma: the axes, the
// limits line, the control chart's statement and the table (the files keep their points).
TEST_F(ViewerLayout, EveryNumberInTheWindowHasTheLocalesDecimalSeparator) {
  for (const QLocale& locale : {QLocale(QLocale::German, QLocale::Germany), QLocale::c()}) {
    SCOPED_TRACE(locale.name().toStdString());
    QLocale::setDefault(locale);
    const QString point = locale.decimalPoint(), other = point == "," ? "." : ",";
    ViewerWindow* w = OpenTwo();
    ASSERT_NE(w, nullptr);
    ControlChartView* c = LaidOutControlChart(w);
    // Decimal numbers, with either separator.
    static const QRegularExpression decimal(QStringLiteral("\\d[.,]\\d"));
    int seen = 0;
    auto expectPoint = [&](const QString& where, const QString& text) {
      QRegularExpressionMatchIterator it = decimal.globalMatch(text);
      while (it.hasNext()) {
        ++seen;
        EXPECT_EQ(it.next().captured().mid(1, 1), point) << where.toStdString() << ": " << text.toStdString();
      }
    };
    for (QChart* chart : {w->timeChart(), c->individualsChart(), c->rangeChart(), w->histogramChart()})
      for (const QString& t : ShownTexts(chart)) expectPoint("axis", t);
    expectPoint("limits line", w->legend()->text());
    expectPoint("statement", c->statement()->text());
    QTableWidget* table = w->statisticsTable();
    for (int row = 0; row < table->rowCount(); ++row)
      for (int col = 0; col < table->columnCount(); ++col) expectPoint("table", table->item(row, col)->text());
    EXPECT_GE(seen, 40);
    EXPECT_TRUE(w->legend()->text().contains("84" + point + "50")) << w->legend()->text().toStdString();
    EXPECT_FALSE(w->legend()->text().contains("84" + other + "50"));
    // The limits dialog too, which takes either separator back.
    {
      LimitsDialog dialog(w->recordings(), w->limits());
      EXPECT_EQ(dialog.table()->item(0, 1)->text(), "84" + point + "5");
      dialog.table()->item(0, 2)->setText("86" + point + "25");
      dialog.accept();
      ASSERT_EQ(dialog.result(), QDialog::Accepted);
      EXPECT_EQ(dialog.chosen()[0].limits.upper, 86.25);
    }
    delete w;
  }
}
