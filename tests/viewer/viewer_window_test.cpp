#include <gtest/gtest.h>

#include <QApplication>
#include <QAreaSeries>
#include <QChart>
#include <QImage>
#include <QAction>
#include <QKeyEvent>
#include <QTest>
#include <QLineSeries>
#include <QProcess>
#include <QTableWidget>
#include <QChartView>
#include <fstream>
#include <sstream>

#include "support/app_fixture.h"
#include "viewer/recording_file.h"
#include "viewer/viewer.h"
#include "viewer/viewer_window.h"

using namespace vemo::viewer;

namespace {
class Viewer : public AppFixture {
 protected:
  void TearDown() override {
    for (QWidget* w : QApplication::topLevelWidgets())
      if (auto* v = qobject_cast<ViewerWindow*>(w)) delete v;
    AppFixture::TearDown();
  }
  // A run of `count` lines a second apart with a pause of a minute in the middle.
  std::string File(const std::string& name, const std::string& sensor, double base, const std::string& extraHeader = "") {
    std::ofstream out(path(name), std::ios::binary);
    out << "\t\tData Monitoring Results \r\nSensor:\t" << sensor << "\r\n" << extraHeader
        << "Date\tTime\tGF\tPP\tVECTOR\t\r\n";
    for (int i = 0; i < 120; ++i) {
      const int s = i < 60 ? i : i + 60;
      char line[128];
      std::snprintf(line, sizeof line, "03-15-2010\t14:%02d:%02d\t%f\t%f\t%d\t\r\n", s / 60, s % 60,
                    base + (i % 5) * 0.5, 1.0 + i % 3, 3);
      out << line;
    }
    return path(name);
  }
  static ViewerWindow* Window() {
    for (QWidget* w : QApplication::topLevelWidgets())
      if (auto* v = qobject_cast<ViewerWindow*>(w)) return v;
    return nullptr;
  }
  static QString Cell(ViewerWindow* w, int row, int column) {
    return w->statisticsTable()->item(row, column)->text();
  }
  static int LineSeriesNamed(QChart* chart, const QString& name) {
    int n = 0;
    for (QAbstractSeries* s : chart->series()) n += s->name() == name;
    return n;
  }
};
}  // namespace

// The viewer's window closes with its Close button and with Escape, wherever the focus is.
TEST_F(Viewer, CloseAndEscapeCloseTheWindow) {
  const std::string file = File("a.dat", "Line 1", 85);
  ASSERT_TRUE(OpenViewer({file}));
  ViewerWindow* w = Window();
  ASSERT_NE(w, nullptr);
  QAction* close = w->findChild<QAction*>("viewerClose");
  ASSERT_NE(close, nullptr);
  EXPECT_EQ(close->text(), "Close");
  close->trigger();
  EXPECT_FALSE(w->isVisible());
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

  for (const char* focus : {"table", "chart"}) {
    SCOPED_TRACE(focus);
    ASSERT_TRUE(OpenViewer({file}));
    w = Window();
    ASSERT_NE(w, nullptr);
    w->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(w));
    QWidget* target = std::string(focus) == "table" ? static_cast<QWidget*>(w->statisticsTable())
                                                      : w->findChild<QChartView*>();
    ASSERT_NE(target, nullptr);
    target->setFocus();
    QTest::keyClick(target, Qt::Key_Escape);
    EXPECT_FALSE(w->isVisible());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
}

TEST_F(Viewer, TwoFilesOverlaidWithLimitsFromTheHeaderStatisticsPerFileAndRange) {
  const std::string a = File("a.dat", "Line 1", 85, "Parameter 6:\tSet value = 86\r\nParameter 7:\tTolerance = 1\r\n");
  const std::string b = File("b.dat", "Line 2", 84);
  ASSERT_TRUE(OpenViewer({a, b}));
  EXPECT_TRUE(dialogs().shown.empty()) << dialogs().shown[0].text;
  ViewerWindow* w = Window();
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w->statisticsTable()->rowCount(), 4);
  // Line 1: 85, 85.5 … 87 repeating: mean 86, s = sqrt(0.5 * 120 / 119); all within 85 … 87.
  EXPECT_EQ(Cell(w, 0, 0), "Line 1");
  EXPECT_EQ(Cell(w, 0, 2), "120");
  EXPECT_EQ(Cell(w, 0, 3), "86.000");
  EXPECT_EQ(Cell(w, 0, 4), QString::number(std::sqrt(0.5 * 120 / 119), 'f', 3));
  EXPECT_EQ(Cell(w, 0, 7), "0.00");
  EXPECT_EQ(Cell(w, 0, 8), QString::number(2 / (6 * std::sqrt(0.5 * 120 / 119)), 'f', 2));
  EXPECT_EQ(Cell(w, 2, 3), "85.000");
  // The pause splits each file's GF line in two; the legend names each file once.
  EXPECT_EQ(LineSeriesNamed(w->timeChart(), "Line 1 GF"), 2);
  EXPECT_EQ(LineSeriesNamed(w->timeChart(), "Line 2 GF"), 2);
  EXPECT_EQ(LineSeriesNamed(w->timeChart(), "Tolerance band"), 1);

  // Zooming to the first minute: the range rows follow, the whole-file rows stay.
  const double t0 = double(CivilSeconds(2010, 3, 15, 14, 0, 0));
  w->SetRange(t0, t0 + 9.5);
  w->RedrawNow();
  EXPECT_EQ(Cell(w, 1, 1), "shown range");
  EXPECT_EQ(Cell(w, 1, 2), "10");
  EXPECT_EQ(Cell(w, 0, 2), "120");
  EXPECT_EQ(LineSeriesNamed(w->timeChart(), "Line 1 GF"), 1);

  // Keys zoom and pan the time axis.
  QChartView* view = nullptr;
  for (QChartView* v : w->findChildren<QChartView*>())
    if (v->chart() == w->timeChart()) view = v;
  ASSERT_NE(view, nullptr);
  QKeyEvent plus(QEvent::KeyPress, Qt::Key_Plus, Qt::NoModifier, "+");
  QApplication::sendEvent(view, &plus);
  EXPECT_NEAR(w->Range().second - w->Range().first, 9.5 / 2, 1e-6);
  QKeyEvent right(QEvent::KeyPress, Qt::Key_Right, Qt::NoModifier);
  QApplication::sendEvent(view, &right);
  EXPECT_NEAR(w->Range().first, t0 + 2.375 + 0.2 * 4.75, 1e-6);
  QKeyEvent home(QEvent::KeyPress, Qt::Key_Home, Qt::NoModifier);
  QApplication::sendEvent(view, &home);
  EXPECT_EQ(w->Range().first, t0);

  // Another column as a trace with its unit on the right axis.
  w->ShowColumn(Column::Pp, true);
  w->RedrawNow();
  EXPECT_EQ(LineSeriesNamed(w->timeChart(), "Line 2 PP"), 2);
}

TEST_F(Viewer, LimitsAreAskedWhenNoHeaderHoldsThemAndOneSidedIsNotPossibleFromThePrompt) {
  dialogs().promptAnswers = {"84", "1"};
  ASSERT_TRUE(OpenViewer({File("b.dat", "Line 2", 84)}));
  ASSERT_EQ(dialogs().countTitled("Open recording"), 2);
  ViewerWindow* w = Window();
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(Cell(w, 0, 7), "40.00");  // 83 … 85: 85.5 and 86 out
  delete w;

  dialogs().promptAnswers = {""};  // no limits: no %, no capability
  ASSERT_TRUE(OpenViewer({File("b.dat", "Line 2", 84)}));
  w = Window();
  EXPECT_EQ(Cell(w, 0, 7), "");
  EXPECT_EQ(Cell(w, 0, 9), "\u2013");
}

TEST_F(Viewer, ADamagedFileIsReportedWithItsLineAndTheOthersOpen) {
  std::ofstream(path("bad.dat"), std::ios::binary) << "\t\tData Monitoring Results \r\nSensor:\tX\r\nDate\tTime\tGF\tHUE\t\r\n";
  const std::string good = File("a.dat", "Line 1", 85, "Parameter 6:\tSet value = 86\r\nParameter 7:\tTolerance = 1\r\n");
  ASSERT_TRUE(OpenViewer({path("bad.dat"), good}));
  ASSERT_EQ(dialogs().shown.size(), 1u);
  EXPECT_NE(dialogs().shown[0].text.find("bad.dat\n  line 3: unknown column \"HUE\""), std::string::npos)
      << dialogs().shown[0].text;
  ASSERT_NE(Window(), nullptr);
  delete Window();

  // A run stopped before its first value: a header, no lines.
  std::ofstream(path("empty.dat"), std::ios::binary) << "\t\tData Monitoring Results \r\nSensor:\tX\r\nDate\tTime\tGF\t\r\n";
  dialogs().shown.clear();
  EXPECT_FALSE(OpenViewer({path("bad.dat"), path("empty.dat")}));
  ASSERT_EQ(dialogs().shown.size(), 1u);
  EXPECT_NE(dialogs().shown[0].text.find("empty.dat\n  holds no values that could be read\n"), std::string::npos)
      << dialogs().shown[0].text;

  dialogs().shown.clear();
  EXPECT_FALSE(OpenViewer({path("bad.dat")}));
  ASSERT_EQ(dialogs().shown.size(), 1u);
  EXPECT_EQ(dialogs().shown[0].text.substr(0, 24), "No file could be shown.\n");
  EXPECT_EQ(Window(), nullptr);
}

TEST_F(Viewer, ExportsThePictureAsPngAndPdfAndTheRangeAsCsv) {
  ASSERT_TRUE(OpenViewer({File("a.dat", "Line 1", 85, "Parameter 6:\tSet value = 86\r\nParameter 7:\tTolerance = 1\r\n")}));
  ViewerWindow* w = Window();
  const double t0 = double(CivilSeconds(2010, 3, 15, 14, 0, 0));
  w->SetRange(t0 + 1, t0 + 3);
  ASSERT_TRUE(w->ExportPng(path("view.png")));
  EXPECT_FALSE(QImage(QString::fromStdString(path("view.png"))).isNull());
  ASSERT_TRUE(w->ExportPdf(path("view.pdf")));
  QProcess text;
  text.start("pdftotext", {QString::fromStdString(path("view.pdf")), "-"});
  ASSERT_TRUE(text.waitForFinished(20000));
  const QString pdf = QString::fromUtf8(text.readAllStandardOutput());
  EXPECT_TRUE(pdf.contains("Cpk")) << pdf.toStdString();
  EXPECT_TRUE(pdf.contains("Line 1")) << pdf.toStdString();
  ASSERT_TRUE(w->ExportCsv(path("range.csv")));
  std::ifstream in(path("range.csv"), std::ios::binary);
  std::stringstream csv;
  csv << in.rdbuf();
  EXPECT_EQ(csv.str(),
            "sensor,time,GF,PP,VECTOR\r\n"
            "Line 1,2010-03-15T14:00:01,85.5,2,3\r\n"
            "Line 1,2010-03-15T14:00:02,86,3,3\r\n"
            "Line 1,2010-03-15T14:00:03,86.5,1,3\r\n");
  EXPECT_FALSE(w->ExportCsv(path("no/such/folder/range.csv")));
}
