#include <gtest/gtest.h>

#include <QAbstractItemModel>
#include <QApplication>
#include <QChart>
#include <QLabel>
#include <QLineSeries>
#include <QScatterSeries>
#include <QTableView>
#include <fstream>

#include "support/app_fixture.h"
#include "viewer/control_chart_view.h"
#include "viewer/viewer.h"
#include "viewer/viewer_window.h"

using namespace vemo;
using namespace vemo::viewer;

namespace {
class ViewerControlChart : public AppFixture {
 protected:
  void TearDown() override {
    // Deleting a window takes its own top-level dialogs along: look again after each.
    while (ViewerWindow* v = Window()) delete v;
    AppFixture::TearDown();
  }
  static ViewerWindow* Window() {
    for (QWidget* w : QApplication::topLevelWidgets())
      if (auto* v = qobject_cast<ViewerWindow*>(w)) return v;
    return nullptr;
  }
  template <class Series>
  static Series* Named(QChart* chart, const QString& name) {
    for (QAbstractSeries* s : chart->series())
      if (s->name() == name)
        if (auto* found = qobject_cast<Series*>(s)) return found;
    return nullptr;
  }
};
}  // namespace

// A minute of a steady pattern, then ten lines far above it, then the pattern again. With
// the limits frozen on the first minute, the jump breaks rule 1 line by line: one breach.
TEST_F(ViewerControlChart, BreachesAreMarkedAndListedAgainstLimitsFrozenFromAReferenceRange) {
  std::ofstream out(path("drift.dat"), std::ios::binary);
  out << "\t\tData Monitoring Results \r\nSensor:\tLine 1\r\nDate\tTime\tGF\t\r\n";
  for (int i = 0; i < 120; ++i) {
    char line[96];
    std::snprintf(line, sizeof line, "03-15-2010\t14:%02d:%02d\t%f\t\r\n", i / 60, i % 60,
                  i >= 60 && i < 70 ? 88.5 : 85 + (i % 5) * 0.5);
    out << line;
  }
  out.close();
  dialogs().promptAnswers = {""};
  ASSERT_TRUE(OpenViewer({path("drift.dat")}));
  ViewerWindow* w = Window();
  ASSERT_NE(w, nullptr);
  ControlChartView* c = w->ShowControlChart();
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(c->data().limits.count, 120);
  EXPECT_TRUE(c->statement()->text().startsWith("Limits from the shown range (120 values)"));

  // The first minute as the reference: its own limits, which it keeps.
  const double t0 = double(CivilSeconds(2010, 3, 15, 14, 0, 0));
  w->SetRange(t0, t0 + 59);
  w->RedrawNow();
  EXPECT_EQ(c->data().limits.count, 60);
  EXPECT_TRUE(c->data().marks.empty());
  c->FreezeLimits();
  w->ResetZoom();
  w->RedrawNow();
  const ControlLimits& l = c->data().limits;
  EXPECT_EQ(l.count, 60);
  EXPECT_DOUBLE_EQ(l.centre, 86);
  EXPECT_NEAR(l.mrBar, 46.0 / 59, 1e-12);  // per five lines 0.5 + 0.5 + 0.5 + 0.5 + 2
  EXPECT_TRUE(c->statement()->text().startsWith(
      QString::fromUtf8("Limits frozen from 03-15 14:00:00 \u2013 03-15 14:00:59 (60 values)")))
      << c->statement()->text().toStdString();

  // Drawn: centre, limits and a mark on every line of the jump.
  QLineSeries* ucl = Named<QLineSeries>(c->individualsChart(), "UCL, LCL");
  ASSERT_NE(ucl, nullptr);
  EXPECT_DOUBLE_EQ(ucl->at(0).y(), l.upper);
  QScatterSeries* marks = Named<QScatterSeries>(c->individualsChart(), "Rule breach");
  ASSERT_NE(marks, nullptr);
  int onJump = 0;
  for (const QPointF& p : marks->points()) onJump += p.y() == 88.5;
  EXPECT_EQ(onJump, 10);
  ASSERT_NE(Named<QLineSeries>(c->rangeChart(), "UCL(MR)"), nullptr);

  // Listed: one rule 1 breach from the first to the last line of the jump (file lines 64 to 73).
  QAbstractItemModel* list = c->breachList()->model();
  int row = -1;
  for (int r = 0; r < list->rowCount(); ++r)
    if (list->index(r, 2).data().toString().startsWith("1: ")) {
      EXPECT_EQ(row, -1) << "one breach of rule 1";
      row = r;
    }
  ASSERT_GE(row, 0);
  EXPECT_EQ(list->index(row, 0).data().toString(), "03-15 14:01:00");
  EXPECT_EQ(list->index(row, 1).data().toString(), QString::fromUtf8("64\u201373"));
  EXPECT_EQ(list->index(row, 2).data().toString(), QString::fromUtf8("1: 1 point beyond 3\u03c3"));

  // Only the rules chosen mark points; released limits follow the shown range again.
  c->SetRules(RuleBit(7));
  EXPECT_EQ(Named<QScatterSeries>(c->individualsChart(), "Rule breach"), nullptr);
  c->ReleaseLimits();
  EXPECT_EQ(c->data().limits.count, 120);
}
