#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QAreaSeries>
#include <QChart>
#include <QChartView>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QLineSeries>
#include <QLocale>
#include <QProcess>
#include <QTableWidget>
#include <QTest>
#include <QValueAxis>
#include <cmath>
#include <fstream>
#include <sstream>

#include "support/app_fixture.h"
#include "viewer/limits_dialog.h"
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
  std::string File(const std::string& name, const std::string& sensor, double base,
                   const std::string& extraHeader = "") {
    std::ofstream out(path(name), std::ios::binary);
    out << "\t\tData Monitoring Results \r\nSensor:\t" << sensor << "\r\n"
        << extraHeader << "Date\tTime\tGF\tPP\tVECTOR\t\r\n";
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
  static QString Cell(ViewerWindow* w, int row, int column) { return w->statisticsTable()->item(row, column)->text(); }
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
    QWidget* target =
        std::string(focus) == "table" ? static_cast<QWidget*>(w->statisticsTable()) : w->findChild<QChartView*>();
    ASSERT_NE(target, nullptr);
    target->setFocus();
    QTest::keyClick(target, Qt::Key_Escape);
    EXPECT_FALSE(w->isVisible());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
}

TEST_F(Viewer, TwoFilesOverlaidWithLimitsFromTheHeaderStatisticsPerFileAndRange) {
  const std::string a = File("a.dat", "Line 1", 85, "Parameter 6:\tSet value = 86\r\nParameter 7:\tTolerance = 1\r\n");
  const std::string b = File("b.dat", "Line 2", 84, "Parameter 6:\tSet value = 86\r\nParameter 7:\tTolerance = 1\r\n");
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
  // The pause splits each file's GF line in two (the legend above the chart names it once).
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

// The statistics are shown the way the panels show numbers: with the operator's decimal
// comma under a German locale (the file itself has points).
TEST_F(Viewer, StatisticsShowTheLocalesDecimalSeparator) {
  const QLocale before;
  QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
  const std::string a = File("a.dat", "Line 1", 85, "Parameter 6:\tSet value = 86\r\nParameter 7:\tTolerance = 1\r\n");
  const bool opened = OpenViewer({a});
  QLocale::setDefault(before);
  ASSERT_TRUE(opened);
  ViewerWindow* w = Window();
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(Cell(w, 0, 3), "86,000");
  EXPECT_EQ(Cell(w, 0, 7), "0,00");
}

TEST_F(Viewer, LimitsAreAskedWhenNoHeaderHoldsThemAndOneSidedIsNotPossibleFromThePrompt) {
  dialogs().promptAnswers = {"84", "1"};
  ASSERT_TRUE(OpenViewer({File("b.dat", "Line 2", 84)}));
  ASSERT_EQ(dialogs().countTitled("Open recording"), 2);
  EXPECT_NE(dialogs().shown[0].text.find("b.dat (Line 2)"), std::string::npos) << dialogs().shown[0].text;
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
  std::ofstream(path("bad.dat"), std::ios::binary)
      << "\t\tData Monitoring Results \r\nSensor:\tX\r\nDate\tTime\tGF\tHUE\t\r\n";
  const std::string good =
      File("a.dat", "Line 1", 85, "Parameter 6:\tSet value = 86\r\nParameter 7:\tTolerance = 1\r\n");
  ASSERT_TRUE(OpenViewer({path("bad.dat"), good}));
  ASSERT_EQ(dialogs().shown.size(), 1u);
  EXPECT_NE(dialogs().shown[0].text.find("bad.dat\n  line 3: unknown column \"HUE\""), std::string::npos)
      << dialogs().shown[0].text;
  ASSERT_NE(Window(), nullptr);
  delete Window();

  // A run stopped before its first value: a header, no lines.
  std::ofstream(path("empty.dat"), std::ios::binary)
      << "\t\tData Monitoring Results \r\nSensor:\tX\r\nDate\tTime\tGF\t\r\n";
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
  ASSERT_TRUE(
      OpenViewer({File("a.dat", "Line 1", 85, "Parameter 6:\tSet value = 86\r\nParameter 7:\tTolerance = 1\r\n")}));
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

// The exports ask for a file name in the program's file dialog: the kind's extension is
// added to a name without it, and an existing file is replaced only on a yes.
TEST_F(Viewer, ExportAsksForTheNameAndReplacesAFileOnlyOnYes) {
  ASSERT_TRUE(
      OpenViewer({File("a.dat", "Line 1", 85, "Parameter 6:\tSet value = 86\r\nParameter 7:\tTolerance = 1\r\n")}));
  ViewerWindow* w = Window();
  ASSERT_NE(w, nullptr);
  QAction* csv = nullptr;
  for (QAction* a : w->findChildren<QAction*>())
    if (a->text() == "Export range as CSV…") csv = a;
  ASSERT_NE(csv, nullptr);
  auto text = [&] {
    std::ifstream in(path("range.csv"), std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  };

  dialogs().fileAnswers = {path("range")};
  csv->trigger();
  ASSERT_EQ(dialogs().fileRequests.size(), 1u);
  EXPECT_TRUE(dialogs().fileRequests[0].saving);
  EXPECT_EQ(dialogs().fileRequests[0].title, "Export");
  EXPECT_EQ(dialogs().fileRequests[0].fileTypeList, "*.csv");
  // A name is proposed, beside the file shown.
  EXPECT_EQ(dialogs().fileRequests[0].defaultFileSpec, "a range.csv");
  EXPECT_EQ(QDir(QString::fromStdString(dialogs().fileRequests[0].defaultDirectory)).canonicalPath(),
            QFileInfo(QString::fromStdString(path("a.dat"))).canonicalPath());
  EXPECT_EQ(text().substr(0, 26), "sensor,time,GF,PP,VECTOR\r\n");

  struct Case {
    const char* what;
    std::string answer;  // the name chosen; "" cancels
    int replace;         // the answer to the question before replacing
    bool asked, written;
  } cases[] = {
      {"cancelled", "", 1, false, false},
      {"an existing file, no", path("range.csv"), 0, true, false},
      {"an existing file, yes", path("range.csv"), 1, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::ofstream(path("range.csv"), std::ios::binary | std::ios::trunc) << "kept";
    dialogs().shown.clear();
    dialogs().fileAnswers = {c.answer};
    dialogs().confirmAnswers = {c.replace};
    csv->trigger();
    EXPECT_EQ(dialogs().sawText(ReplaceFileQuestion(path("range.csv"))), c.asked);
    EXPECT_EQ(text() != "kept", c.written) << text();
  }
}

// Four files of one run: each is judged by its own limits, from its header, else from the
// station's setting for its sensor, else asked for that file alone.
TEST_F(Viewer, EachFileHasItsOwnLimitsFromHeaderStationOrAnswer) {
  StationKnowledge station;
  station.sensors = {{"Line 2", 84, 1, true},
                     {"Line 3", 80, 0, true},  // no tolerance: no setting
                     {"Line 4", 70, 1, false},
                     {"Line 4", 86, 1, true}};  // the enabled one counts
  const std::string a = File("a.dat", "Line 1", 85, "Parameter 6:\tSet value = 86\r\nParameter 7:\tTolerance = 1\r\n");
  const std::string b = File("b.dat", "Line 2", 83);
  const std::string c = File("c.dat", "Line 3", 79);
  const std::string d = File("d.dat", "Line 4", 85);
  dialogs().promptAnswers = {"80", "1"};  // Line 3 only
  ASSERT_TRUE(OpenViewer({a, b, c, d}, station));
  ASSERT_EQ(dialogs().shown.size(), 2u);
  EXPECT_NE(dialogs().shown[0].text.find("c.dat (Line 3)"), std::string::npos) << dialogs().shown[0].text;
  ViewerWindow* w = Window();
  ASSERT_NE(w, nullptr);
  const LimitsSource sources[] = {LimitsSource::Header, LimitsSource::Station, LimitsSource::Entered,
                                  LimitsSource::Station};
  const double lower[] = {85, 83, 79, 85};
  for (int i = 0; i < 4; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(w->limits()[i].source, sources[i]);
    EXPECT_EQ(w->limits()[i].limits.lower, lower[i]);
    EXPECT_EQ(Cell(w, 2 * i, 7), "0.00");  // base … base + 2 lies within each file's limits
    EXPECT_EQ(Cell(w, 2 * i, 9), QString::number(1 / (3 * std::sqrt(0.5 * 120 / 119)), 'f', 2));
  }
  // The legend names each file with its limits and where they come from.
  const QString legend = w->legend()->text();
  EXPECT_TRUE(legend.contains("d.dat: limits 85.00 \u2026 87.00 (from the station's settings)"))
      << legend.toStdString();
  EXPECT_TRUE(legend.contains("c.dat: limits 79.00 \u2026 81.00 (entered)")) << legend.toStdString();
  // Limits of their own are each file's lines, not one band.
  EXPECT_EQ(LineSeriesNamed(w->timeChart(), "Tolerance band"), 0);
  EXPECT_EQ(LineSeriesNamed(w->timeChart(), "Line 2 Tolerance band"), 1);
}

// Limits… shows every file's limits and their origin; a changed row becomes "entered",
// a field that is not a number changes nothing.
TEST_F(Viewer, TheLimitsDialogShowsAndChangesEachFilesLimits) {
  StationKnowledge station;
  station.sensors = {{"Line 2", 84, 1, true}};
  ASSERT_TRUE(
      OpenViewer({File("a.dat", "Line 1", 85, "Parameter 6:\tSet value = 86\r\nParameter 7:\tTolerance = 1\r\n"),
                  File("b.dat", "Line 2", 83)},
                 station));
  ViewerWindow* w = Window();
  ASSERT_NE(w, nullptr);
  LimitsDialog dialog(w->recordings(), w->limits());
  QTableWidget* t = dialog.table();
  ASSERT_EQ(t->rowCount(), 2);
  EXPECT_EQ(t->item(0, 0)->text(), "Line 1 (a.dat)");
  EXPECT_EQ(t->item(0, 1)->text(), "85");
  EXPECT_EQ(t->item(0, 2)->text(), "87");
  EXPECT_EQ(t->item(0, 3)->text(), "from the file header");
  EXPECT_EQ(t->item(1, 3)->text(), "from the station's settings");

  t->item(1, 1)->setText("8x");
  dialog.accept();
  EXPECT_EQ(dialog.result(), QDialog::Rejected);
  ASSERT_EQ(dialogs().shown.size(), 1u);
  EXPECT_EQ(dialogs().shown[0].text, "Line 2 (b.dat): \"8x\" is not a number. The limits are unchanged.");

  t->item(1, 1)->setText("");  // one-sided: only an upper limit
  t->item(1, 2)->setText("84.5");
  dialog.accept();
  EXPECT_EQ(dialog.result(), QDialog::Accepted);
  w->SetLimits(dialog.chosen());
  EXPECT_EQ(w->limits()[0].source, LimitsSource::Header);
  EXPECT_EQ(w->limits()[1].source, LimitsSource::Entered);
  EXPECT_TRUE(std::isnan(w->limits()[1].limits.lower));
  EXPECT_EQ(Cell(w, 2, 7), "20.00");  // 85 of 83 … 85 lies above 84.5
}

// GF is recorded in steps of 0.1: every bin holds the same number of steps, so a smooth
// distribution gives a smooth histogram, and the count axis is ticked in whole counts.
TEST_F(Viewer, HistogramBinsAreWholeStepsAndCountsAreWhole) {
  std::ofstream out(path("steps.dat"), std::ios::binary);
  out << "\t\tData Monitoring Results \r\nSensor:\tLine 1\r\nDate\tTime\tGF\t\r\n";
  // Each step from 80.0 to 90.0 equally often: any comb shows as unequal bars.
  for (int i = 0; i < 101 * 30; ++i) {
    char line[96];
    std::snprintf(line, sizeof line, "03-15-2010\t%02d:%02d:%02d\t%f\t\r\n", i / 3600, i / 60 % 60, i % 60,
                  80 + (i % 101) / 10.0);
    out << line;
  }
  out.close();
  dialogs().promptAnswers = {""};
  ASSERT_TRUE(OpenViewer({path("steps.dat")}));
  ViewerWindow* w = Window();
  ASSERT_NE(w, nullptr);
  QAreaSeries* bars = nullptr;
  for (QAbstractSeries* s : w->histogramChart()->series())
    if (auto* a = qobject_cast<QAreaSeries*>(s)) bars = a;
  ASSERT_NE(bars, nullptr);
  const QList<QPointF> tops = bars->upperSeries()->points();
  ASSERT_GE(tops.size(), 4);
  const double width = tops[1].x() - tops[0].x();
  const double steps = width / 0.1;
  EXPECT_NEAR(steps, std::round(steps), 1e-9) << width;
  EXPECT_NEAR(tops[0].x(), 79.95, 1e-9);          // edges halfway between steps
  for (int k = 0; k + 2 < tops.size(); k += 2) {  // every bin but a shorter last one
    if (tops[k + 1].x() > 90) break;
    EXPECT_EQ(tops[k].y(), 30 * std::round(steps)) << "bin at " << tops[k].x();
  }
  QValueAxis* y = nullptr;
  for (QAbstractAxis* a : w->histogramChart()->axes(Qt::Vertical)) y = qobject_cast<QValueAxis*>(a);
  ASSERT_NE(y, nullptr);
  EXPECT_EQ(y->tickType(), QValueAxis::TicksDynamic);
  EXPECT_EQ(y->tickAnchor(), 0);
  EXPECT_EQ(y->tickInterval(), std::round(y->tickInterval()));
  EXPECT_EQ(y->max(), std::round(y->max()));
}

// A picture of two files names both with their colours, in PNG and PDF.
TEST_F(Viewer, ExportedViewsCarryALegendOfTheFiles) {
  ASSERT_TRUE(
      OpenViewer({File("one.dat", "Line 1", 85, "Parameter 6:\tSet value = 86\r\nParameter 7:\tTolerance = 1\r\n"),
                  File("two.dat", "Line 2", 84, "Parameter 6:\tSet value = 86\r\nParameter 7:\tTolerance = 1\r\n")}));
  ViewerWindow* w = Window();
  ASSERT_NE(w, nullptr);
  ASSERT_TRUE(w->ExportPng(path("view.png")));
  const QImage png(QString::fromStdString(path("view.png")));
  const QRect legend(w->legend()->mapTo(w->centralWidget(), QPoint(0, 0)), w->legend()->size());
  for (std::size_t i = 0; i < 2; ++i) {
    int colored = 0;
    for (int y = legend.top(); y <= legend.bottom(); ++y)
      for (int x = legend.left(); x <= legend.right(); ++x) colored += png.pixelColor(x, y) == FileColor(i);
    EXPECT_GT(colored, 10) << "file " << i << "'s colour in the legend";
  }
  ASSERT_TRUE(w->ExportPdf(path("view.pdf")));
  QProcess text;
  text.start("pdftotext", {QString::fromStdString(path("view.pdf")), "-"});
  ASSERT_TRUE(text.waitForFinished(20000));
  const QString pdf = QString::fromUtf8(text.readAllStandardOutput());
  EXPECT_TRUE(pdf.contains("one.dat")) << pdf.toStdString();
  EXPECT_TRUE(pdf.contains("two.dat")) << pdf.toStdString();
}
