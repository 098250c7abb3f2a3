// The viewer's run report read back from its PDF as text: what the window shows, in the
// same words and numbers, and every breach however many pages it takes.
#include <gtest/gtest.h>

#include <QAbstractItemModel>
#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QLocale>
#include <QProcess>
#include <QRegularExpression>
#include <QTest>
#include <QTableView>
#include <QTableWidget>
#include <cstdio>
#include <fstream>
#include <set>

#include "support/app_fixture.h"
#include "viewer/control_chart_view.h"
#include "viewer/recording_file.h"
#include "viewer/viewer.h"
#include "viewer/viewer_window.h"

using namespace vemo::viewer;

namespace {
const char kLimitsHeader[] =
    "Parameter 1:\tA4711\r\nParameter 6:\tSet value = 86\r\nParameter 7:\tTolerance = 1.5\r\n"
    "Parameter 8:\tBatch = 7\r\n";

class RunReport : public AppFixture {
 protected:
  void TearDown() override {
    DeleteTopLevelWidgets([](QWidget* w) { return qobject_cast<ViewerWindow*>(w) != nullptr; });
    AppFixture::TearDown();
  }
  // One line a second from 14:00:00 with the given GF values.
  std::string File(const std::string& name, const std::string& sensor, const std::vector<double>& gf,
                   const std::string& header = "") {
    std::ofstream out(path(name), std::ios::binary);
    out << "\t\tData Monitoring Results \r\nSensor:\t" << sensor << "\r\n" << header << "Date\tTime\tGF\t\r\n";
    for (std::size_t i = 0; i < gf.size(); ++i) {
      char line[96];
      std::snprintf(line, sizeof line, "03-15-2010\t%02zu:%02zu:%02zu\t%.1f\t\r\n", 14 + i / 3600, i / 60 % 60, i % 60,
                    gf[i]);
      out << line;
    }
    return path(name);
  }
  // Alternating about 86, then nine values in a row above the mean, then alternating again.
  static std::vector<double> NineAbove() {
    std::vector<double> gf;
    for (int i = 0; i < 60; ++i) gf.push_back(i >= 25 && i < 34 ? 86.3 : i % 2 ? 86.4 : 85.6);
    return gf;
  }
  static ViewerWindow* Window() {
    for (QWidget* w : QApplication::topLevelWidgets())
      if (auto* v = qobject_cast<ViewerWindow*>(w)) return v;
    return nullptr;
  }
  static QString Text(const std::string& pdf) {
    QProcess p;
    p.start("pdftotext", {"-layout", QString::fromStdString(pdf), "-"});
    EXPECT_TRUE(p.waitForFinished(30000));
    return QString::fromUtf8(p.readAllStandardOutput());
  }
  // The cells stand on one line of the text, in their order (empty cells leave no trace).
  static bool HasRow(const QString& text, const QStringList& cells) {
    QStringList pieces;
    for (const QString& c : cells)
      if (!c.isEmpty()) pieces << QRegularExpression::escape(c);
    return text.contains(
        QRegularExpression("(^|\\s)" + pieces.join("\\s+") + "(\\s|$)", QRegularExpression::MultilineOption));
  }
  static QStringList Row(const QAbstractItemModel* m, int row) {
    QStringList cells;
    for (int c = 0; c < m->columnCount(); ++c) cells << m->data(m->index(row, c)).toString();
    return cells;
  }
  static QStringList Row(const QTableWidget* t, int row) {
    QStringList cells;
    for (int c = 0; c < t->columnCount(); ++c) cells << t->item(row, c)->text();
    return cells;
  }
  // Every footer "Page n of N", each n from 1 to N once; N.
  static int PagesNumbered(const QString& text) {
    std::multiset<int> seen;
    int of = 0;
    for (const auto& m : QRegularExpression("Page (\\d+) of (\\d+)").globalMatch(text)) {
      seen.insert(m.captured(1).toInt());
      if (of && m.captured(2).toInt() != of) return -1;
      of = m.captured(2).toInt();
    }
    for (int n = 1; n <= of; ++n)
      if (seen.count(n) != 1) return -1;
    return int(seen.size()) == of ? of : -1;
  }
};
}  // namespace

// A zoomed range: the table's rows cell by cell, the header's parameters, the limits with
// their source, the times, every breach of the control chart and the page numbers.
TEST_F(RunReport, HoldsWhatTheWindowShowsOfTheShownRange) {
  ASSERT_TRUE(OpenViewer({File("a.dat", "Line 1", NineAbove(), kLimitsHeader)}));
  ViewerWindow* w = Window();
  ASSERT_NE(w, nullptr);
  const double t0 = double(CivilSeconds(2010, 3, 15, 14, 0, 0));
  w->SetRange(t0 + 10, t0 + 50);
  w->RedrawNow();
  ASSERT_TRUE(w->WriteReport(path("report.pdf")));
  const QString text = Text(path("report.pdf"));

  const QTableWidget* table = w->statisticsTable();
  ASSERT_EQ(table->rowCount(), 2);
  EXPECT_EQ(table->item(1, 2)->text(), "41");  // the shown range differs from the whole file
  QStringList heads;
  for (int c = 0; c < table->columnCount(); ++c) heads << table->horizontalHeaderItem(c)->text();
  EXPECT_TRUE(HasRow(text, heads)) << text.toStdString();
  for (int r = 0; r < table->rowCount(); ++r)
    EXPECT_TRUE(HasRow(text, Row(table, r))) << Row(table, r).join('|').toStdString() << "\n" << text.toStdString();

  for (const char* expected :
       {"Parameter 1: A4711", "Parameter 6: Set value = 86", "Parameter 7: Tolerance = 1.5", "Parameter 8: Batch = 7",
        "Limits: 84.50 … 87.50 (from the file header)",
        "Whole file: 2010-03-15 14:00:00 – 2010-03-15 14:00:59, 60 lines",
        "Shown range: 2010-03-15 14:00:10 – 2010-03-15 14:00:50, 41 lines", "Control chart (I-MR): Line 1"})
    EXPECT_TRUE(text.contains(QString::fromUtf8(expected))) << expected << "\n" << text.toStdString();
  EXPECT_TRUE(text.contains(QFileInfo(QString::fromStdString(path("a.dat"))).absoluteFilePath()));

  // The breaches as the control chart lists them; the nine above the mean among them.
  const ControlChartView* control = w->ShowControlChart();
  const QAbstractItemModel* breaches = control->breachList()->model();
  ASSERT_GT(breaches->rowCount(), 0);
  bool nine = false;
  for (int r = 0; r < breaches->rowCount(); ++r) {
    const QStringList row = Row(breaches, r);
    nine = nine || row[2].startsWith("2: ");
    EXPECT_TRUE(HasRow(text, row)) << row.join('|').toStdString() << "\n" << text.toStdString();
  }
  EXPECT_TRUE(nine);
  EXPECT_TRUE(text.contains(QStringLiteral("Rule breaches in the shown range: %1").arg(breaches->rowCount())));
  EXPECT_GE(PagesNumbered(text), 2) << text.toStdString();
}

// Thousands of breaches: every one listed, the list going on over as many pages as it
// needs; a second file's chart and list follow, and a file without limits says so.
TEST_F(RunReport, EveryBreachIsListedOverAsManyPagesAsItTakes) {
  std::vector<double> swings;
  for (int i = 0; i < 1500; ++i) swings.push_back(i / 9 % 2 ? 85.6 : 84.4);
  ASSERT_TRUE(OpenViewer({File("a.dat", "Line 1", NineAbove(), kLimitsHeader)}));
  ViewerWindow* w = Window();
  ASSERT_NE(w, nullptr);
  delete w;
  dialogs().promptAnswers = {""};  // Line 2 without limits
  ASSERT_TRUE(OpenViewer({File("a.dat", "Line 1", NineAbove(), kLimitsHeader), File("b.dat", "Line 2", swings)}));
  w = Window();
  ASSERT_NE(w, nullptr);
  ControlChartView* control = w->ShowControlChart();
  control->ChooseFile(1);
  const QAbstractItemModel* breaches = control->breachList()->model();
  const int rows = breaches->rowCount();
  ASSERT_GT(rows, 200);
  std::vector<QStringList> expected;
  for (int r = 0; r < rows; ++r) expected.push_back(Row(breaches, r));

  ASSERT_TRUE(w->WriteReport(path("report.pdf")));
  EXPECT_EQ(control->file(), 1u);  // the chosen file stays chosen
  EXPECT_EQ(breaches->rowCount(), rows);
  const QString text = Text(path("report.pdf"));
  for (const QStringList& row : expected) ASSERT_TRUE(HasRow(text, row)) << row.join('|').toStdString();
  EXPECT_TRUE(text.contains(QStringLiteral("Rule breaches in the shown range: %1").arg(rows)));
  EXPECT_TRUE(text.contains("Control chart (I-MR): Line 1"));
  EXPECT_TRUE(text.contains("Control chart (I-MR): Line 2"));
  EXPECT_TRUE(text.contains("Limits: none"));
  EXPECT_GT(PagesNumbered(text), 5);
}

// Under a German locale the report's numbers carry the window's decimal comma.
TEST_F(RunReport, NumbersCarryTheWindowsDecimalSeparator) {
  const QLocale before;
  QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
  const bool opened = OpenViewer({File("a.dat", "Line 1", NineAbove(), kLimitsHeader)});
  ViewerWindow* w = Window();
  const bool written = opened && w && w->WriteReport(path("report.pdf"));
  QLocale::setDefault(before);
  ASSERT_TRUE(written);
  const QString text = Text(path("report.pdf"));
  EXPECT_TRUE(w->statisticsTable()->item(0, 3)->text().contains(','));
  EXPECT_TRUE(HasRow(text, Row(w->statisticsTable(), 0))) << text.toStdString();
  EXPECT_TRUE(text.contains(QString::fromUtf8("Limits: 84,50 … 87,50"))) << text.toStdString();
}

// Two files of one sensor are named apart by their files, in the window and the report; a
// file of another sensor keeps its name.
TEST_F(RunReport, FilesOfOneSensorAreNamedApartByTheirFiles) {
  ASSERT_TRUE(OpenViewer({File("monday.dat", "Line 1", NineAbove(), kLimitsHeader),
                          File("tuesday.dat", "Line 1", NineAbove(), kLimitsHeader),
                          File("other.dat", "Line 2", NineAbove(), kLimitsHeader)}));
  ViewerWindow* w = Window();
  ASSERT_NE(w, nullptr);
  std::vector<std::string> names;
  for (const auto& r : w->recordings()) names.push_back(r.sensorName);
  EXPECT_EQ(names, (std::vector<std::string>{"Line 1 (file monday)", "Line 1 (file tuesday)", "Line 2"}));
  EXPECT_EQ(w->statisticsTable()->item(0, 0)->text(), "Line 1 (file monday)");
  ASSERT_TRUE(w->WriteReport(path("named.pdf")));
  EXPECT_TRUE(Text(path("named.pdf")).contains("Line 1 (file tuesday)"));
}

// A window that was shown and painted at its own size: the charts drawn into the report at
// theirs carry each axis title once (the labels of the window's size were drawn over them).
TEST_F(RunReport, ChartsOfAShownWindowAreDrawnOnceAtTheReportsSize) {
  ASSERT_TRUE(OpenViewer({File("a.dat", "Line 1", NineAbove(), kLimitsHeader)}));
  ViewerWindow* w = Window();
  ASSERT_NE(w, nullptr);
  w->resize(1014, 728);
  w->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(w));
  w->RedrawNow();
  QApplication::processEvents();
  w->grab();  // painted as on a screen
  ASSERT_TRUE(w->WriteReport(path("shown.pdf")));
  const QString text = Text(path("shown.pdf"));
  EXPECT_EQ(text.count("GF [GF units], shown range"), 1) << text.toStdString();
}

// Report… proposes a name beside the first file; a file that cannot be written is said and
// none is left behind.
TEST_F(RunReport, TheActionAsksForTheNameAndAFailureIsSaid) {
  ASSERT_TRUE(OpenViewer({File("a.dat", "Line 1", NineAbove(), kLimitsHeader)}));
  ViewerWindow* w = Window();
  ASSERT_NE(w, nullptr);
  QAction* report = nullptr;
  for (QAction* a : w->findChildren<QAction*>())
    if (a->text() == "Report…") report = a;
  ASSERT_NE(report, nullptr);
  dialogs().fileAnswers = {path("chosen.pdf")};
  report->trigger();
  ASSERT_EQ(dialogs().fileRequests.size(), 1u);
  EXPECT_EQ(dialogs().fileRequests[0].defaultFileSpec, "a report.pdf");
  EXPECT_EQ(dialogs().fileRequests[0].fileTypeList, "*.pdf");
  EXPECT_EQ(QDir(QString::fromStdString(dialogs().fileRequests[0].defaultDirectory)).canonicalPath(),
            QFileInfo(QString::fromStdString(path("a.dat"))).canonicalPath());
  EXPECT_TRUE(Text(path("chosen.pdf")).contains("Page 1 of"));

  dialogs().fileAnswers = {path("no/such/folder/r.pdf")};
  report->trigger();
  ASSERT_FALSE(dialogs().shown.empty());
  EXPECT_EQ(dialogs().shown.back().title, "Report");
  EXPECT_EQ(dialogs().shown.back().text.rfind("The file could not be written:\n" + path("no/such/folder/r.pdf"), 0), 0u)
      << dialogs().shown.back().text;
  std::string problem;
  EXPECT_FALSE(w->WriteReport(path("no/such/folder/r.pdf"), &problem));
  EXPECT_FALSE(problem.empty());
  EXPECT_FALSE(QFileInfo::exists(QString::fromStdString(path("no/such/folder"))));
}
