// The Print menu's reports printed to PDF files and read back with the poppler tools.
#include <QDate>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLocale>
#include <QProcess>
#include <QRegularExpression>
#include <string>

#include "monitor/record_state.h"
#include "platform/files.h"
#include "platform/ui_runtime.h"
#include "report/print_reports.h"
#include "sensor/link.h"
#include "support/app_fixture.h"
#include "ui/controls.h"
#include "ui/panel_handles.h"

namespace {

using namespace vemo;

// Output of a poppler tool; ligatures ("fi") become their letters and whitespace runs one
// blank, so the fonts' shaping, tabs and layout do not matter.
std::string Run(const QString& program, const QStringList& args) {
  QProcess p;
  p.start(program, args);
  // A failed tool gives a marker text instead of its output, so the failure shows up in the
  // caller's comparison, and in the message of those that print the text.
  if (!p.waitForFinished(60000) || p.exitCode() != 0) return "<" + program.toStdString() + " failed>";
  return QString::fromUtf8(p.readAllStandardOutput())
      .normalized(QString::NormalizationForm_KC)
      .simplified()
      .toStdString();
}

std::string PdfText(const std::string& pdf, int page = 0) {
  QStringList args;
  // The same number for the first and the last page picks a single page; page 0 leaves both
  // options out and reads the whole document.
  if (page > 0) args << "-f" << QString::number(page) << "-l" << QString::number(page);
  // The closing "-" makes pdftotext write to standard output, where Run collects it, instead of to
  // a file.
  return Run("pdftotext", args << "-layout" << QString::fromStdString(pdf) << "-");
}

int PdfPages(const std::string& pdf) {
  const std::string info = Run("pdfinfo", {QString::fromStdString(pdf)});
  // Run has shrunk the padding after the colon to one blank, so the pattern needs just one. The
  // result is -1 when no page count is found, which includes a failed pdfinfo.
  const auto m = QRegularExpression("Pages: (\\d+)").match(QString::fromStdString(info));
  return m.hasMatch() ? m.captured(1).toInt() : -1;
}

// Pictures embedded in the PDF (pdfimages lists one row per picture after two header lines).
int PdfPictures(const std::string& pdf) {
  QProcess p;
  p.start("pdfimages", {"-list", QString::fromStdString(pdf)});
  if (!p.waitForFinished(60000)) return -1;
  // Skipping empty parts drops the piece after the last newline. A PDF without pictures leaves the
  // two header lines, so the result is 2 - 2 = 0.
  return int(QString::fromUtf8(p.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts).size()) - 2;
}

bool Has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

std::string Today() { return QLocale().toString(QDate::currentDate(), QLocale::ShortFormat).toStdString(); }

class PrintReports : public AppFixture {
 protected:
  void SetUp() override {
    AppFixture::SetUp();
    ResetRun();
  }
  void TearDown() override {
    ResetRun();
    AppFixture::TearDown();
  }
  // Sensors, record names and product parameter texts are globals that outlive the fixture, so
  // they are cleared before and after each test; otherwise one test's run would show up in the
  // next report.
  static void ResetRun() {
    for (int n = 1; n <= 8; ++n) {
      sens[n].enableSensor = 0;
      rec[n].recordFileName.clear();
    }
    for (auto& p : prodParaBuf) p.clear();
  }
  void Menu(int item) { RunMenuItem("CBF_MenuBarPrintData", mainpanelmenubar, item, mainpanel); }

  // Product parameters in use on the panel; 6 to 10 carry their label there.
  void UseParameters(std::initializer_list<int> used) {
    // All ten are switched off first, so the result depends on the list alone and not on what the
    // panel held before.
    for (int k = 1; k <= 10; ++k)
      SetCtrlVal(prodparaconfpanel, CtrlIdOf(("PRODPARACONFPANEL_ENABLE" + std::to_string(k)).c_str()), 0);
    for (int k : used)
      SetCtrlVal(prodparaconfpanel, CtrlIdOf(("PRODPARACONFPANEL_ENABLE" + std::to_string(k)).c_str()), 1);
  }
  void SetLabel(int k, const char* label) {
    SetCtrlVal(prodparaconfpanel, CtrlIdOf(("PRODPARACONFPANEL_PARAMETER" + std::to_string(k)).c_str()), label);
  }
  // The last run had these sensors, each with its data file.
  void LastRun(std::initializer_list<int> sensors) {
    for (int n : sensors) {
      sens[n].enableSensor = 1;
      // Only the name is set, for example Line2_run.txt for sensor 2; no such file is created
      // here.
      rec[n].recordFileName = path("Line" + std::to_string(n) + "_run.txt");
    }
  }
  std::string PrintTo(const std::string& pdfName) {
    const std::string pdf = path(pdfName);
    // The answer has to be queued before the menu item runs, so a test calls this ahead of Menu.
    dialogs().printerAnswers.push_back("PDF:" + pdf);
    return pdf;
  }
  void ExpectSuccess() {
    // A failed ASSERT leaves only this helper; the calling test goes on with its own checks.
    ASSERT_EQ(dialogs().countTitled("Info!"), 1);
    EXPECT_TRUE(dialogs().sawText("Print successful!"));
  }
};

TEST_F(PrintReports, ConfigurationReportPrintsTheWholeFileWithDateAndPageNumbers) {
  const std::string cfg = path("line4.cfg");
  std::string text;
  // 150 lines are meant to fill more than one page, which the check for at least two pages below
  // confirms. For i = 1 the line reads Setting1 = "value 1" with a CR LF end.
  for (int i = 1; i <= 150; ++i) text += "Setting" + std::to_string(i) + " = \"value " + std::to_string(i) + "\"\r\n";
  QFile f(QString::fromStdString(cfg));
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write(text.c_str());
  f.close();
  dialogs().fileAnswers.push_back(cfg);
  const std::string pdf = PrintTo("config.pdf");

  Menu(MENUBAR_PRINT_CONFIG);

  ASSERT_EQ(dialogs().fileRequests.size(), 1u);
  const FileSelectRequest& r = dialogs().fileRequests[0];
  EXPECT_EQ(r.title, "StartupFile.cfg");
  EXPECT_EQ(r.defaultFileSpec, "StartupFile.cfg");
  EXPECT_EQ(r.fileTypeList, "*.cfg");
  EXPECT_EQ(r.defaultDirectory, projDir());
  ExpectSuccess();
  EXPECT_EQ(file_name, cfg);
  EXPECT_EQ(reportHandle, 0);  // discarded

  const int pages = PdfPages(pdf);
  ASSERT_GE(pages, 2);
  const std::string all = PdfText(pdf);
  // PdfText has joined the lines with single blanks, so the headings and the file name can be
  // matched as one string. The first and the last setting together show that neither end of the
  // file was cut off.
  for (const std::string& part : {std::string("Configuration Data Configuration Data of the file: ") + cfg,
                                  std::string("Setting1 = \"value 1\""), std::string("Setting150 = \"value 150\"")})
    EXPECT_TRUE(Has(all, part)) << part;
  // Each page is extracted by itself, so the page number and the date must stand on every page and
  // not just somewhere in the document.
  for (int page = 1; page <= pages; ++page) {
    const std::string one = PdfText(pdf, page);
    EXPECT_TRUE(Has(one, "Page " + std::to_string(page) + " of " + std::to_string(pages))) << one;
    EXPECT_TRUE(Has(one, Today())) << one;
  }
}

TEST_F(PrintReports, ConfigurationReportWithoutAReadableFilePrintsNothing) {
  // The empty answer is a file dialog left without a choice, the other names a file that was not
  // created. Both must give one ATTENTION! message, each with its own text.
  const struct {
    std::string answer;
    std::string message;
  } cases[] = {
      {"", "No file was selected. \nprint will not be done!"},
      {path("missing.cfg"), "could not be read"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.answer);
    dialogs().shown.clear();
    dialogs().fileAnswers.push_back(c.answer);
    Menu(MENUBAR_PRINT_CONFIG);
    ASSERT_EQ(dialogs().countTitled("ATTENTION!"), 1);
    EXPECT_TRUE(Has(dialogs().shown.back().text, c.message)) << dialogs().shown.back().text;
    // The file is settled before the printer is chosen, so no printer dialog may have appeared.
    for (const auto& s : dialogs().shown) EXPECT_NE(s.kind, "printer");
    EXPECT_EQ(reportHandle, 0);
  }
}

TEST_F(PrintReports, CancelledPrinterChoicePrintsNothingAndSaysNothing) {
  const std::string cfg = path("a.cfg");
  QFile f(QString::fromStdString(cfg));
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write("[General]\r\n");
  f.close();
  for (int item : {MENUBAR_PRINT_CONFIG, MENUBAR_PRINT_DATA}) {
    dialogs().shown.clear();
    // Only the configuration report is given a file answer; the data report goes straight to the
    // printer choice.
    if (item == MENUBAR_PRINT_CONFIG) dialogs().fileAnswers.push_back(cfg);
    dialogs().printerAnswers.push_back("");
    Menu(item);
    int printerDialogs = 0, messages = 0;
    // Adding the comparison results counts the dialogs of each kind: the printer dialog must have
    // come up once, and no message may accompany it.
    for (const auto& s : dialogs().shown) {
      printerDialogs += s.kind == "printer";
      messages += s.kind == "message";
    }
    EXPECT_EQ(printerDialogs, 1);
    EXPECT_EQ(messages, 0);
    EXPECT_EQ(reportHandle, 0);
  }
  EXPECT_TRUE(QDir(QString::fromStdString(projDir())).entryList({"*.pdf"}).isEmpty());
}

TEST_F(PrintReports, PrintFailureIsReportedAsAnError) {
  // Two ways to fail: a PDF path inside a folder that does not exist, and a printer name that is
  // expected to be unknown on the system. Both must end in one Info! dialog with the error text.
  for (const std::string& printer : {"PDF:" + path("no/such/folder/report.pdf"), std::string("No Such Printer")}) {
    SCOPED_TRACE(printer);
    dialogs().shown.clear();
    dialogs().printerAnswers.push_back(printer);
    Menu(MENUBAR_PRINT_DATA);
    ASSERT_EQ(dialogs().countTitled("Info!"), 1);
    EXPECT_TRUE(dialogs().sawText("Print error "));
    EXPECT_FALSE(dialogs().sawText("Print successful!"));
  }
}

TEST_F(PrintReports, MonitoringReportBeforeAnyRunHoldsTheHeadingAndUsedParameters) {
  UseParameters({1, 2, 6});
  SetLabel(6, "Batch");
  const std::string pdf = PrintTo("data.pdf");
  Menu(MENUBAR_PRINT_DATA);
  ExpectSuccess();
  EXPECT_EQ(PdfPages(pdf), 1);
  const std::string text = PdfText(pdf);
  // Parameters 1 and 2 show just their number, while 6 also shows its label and an equals sign.
  // Nothing follows the colons or the equals sign because ResetRun cleared the values.
  EXPECT_TRUE(Has(text, "Monitoring Data Parameter 1: Parameter 2: Parameter 6: Batch =")) << text;
  EXPECT_FALSE(Has(text, "Parameter 3:"));
  EXPECT_FALSE(Has(text, "Screenshot"));
  EXPECT_FALSE(Has(text, "Corresponding Files"));
  EXPECT_TRUE(Has(text, "Page 1 of 1"));
  EXPECT_EQ(PdfPictures(pdf), 0);
  // Without an enabled sensor the picture file must not be written either, so its absence is
  // checked on disk as well as in the PDF.
  EXPECT_EQ(GetFileInfo(path("Page1Screenshot.bmp"), nullptr), 0);
}

TEST_F(PrintReports, MonitoringReportOfBothGroupsPutsTheSecondOnANewPage) {
  UseParameters({1, 7});
  SetLabel(7, "Coil");
  prodParaBuf[1] = "Order 4711";
  prodParaBuf[7] = "C-12";
  // Sensors 2 and 3 are listed under Page1 and sensor 7 under Page2, so this run needs both
  // sections.
  LastRun({2, 3, 7});
  const std::string pdf = PrintTo("data.pdf");
  Menu(MENUBAR_PRINT_DATA);
  ExpectSuccess();

  ASSERT_EQ(PdfPages(pdf), 2);
  const std::string first = PdfText(pdf, 1), second = PdfText(pdf, 2);
  EXPECT_TRUE(Has(first, "Monitoring Data Parameter 1: Order 4711 Parameter 7: Coil = C-12")) << first;
  EXPECT_TRUE(Has(first, "Screenshot of Page1:")) << first;
  EXPECT_TRUE(Has(first, "Page1 Corresponding Files are: " + rec[2].recordFileName + " " + rec[3].recordFileName))
      << first;
  EXPECT_FALSE(Has(first, rec[7].recordFileName));
  EXPECT_TRUE(Has(first, "Page 1 of 2"));
  EXPECT_TRUE(Has(second, "Page2 Corresponding Files are: " + rec[7].recordFileName)) << second;
  EXPECT_TRUE(Has(second, "Page 2 of 2"));
  // One picture per section, so two sections give two.
  EXPECT_EQ(PdfPictures(pdf), 2);

  for (const char* name : {"Page1Screenshot.bmp", "Page2Screenshot.bmp"}) {
    const QImage picture(QString::fromStdString(path(name)));
    EXPECT_FALSE(picture.isNull()) << name;
    // The width check rules out a file that loads but holds next to nothing.
    EXPECT_GT(picture.width(), 100) << name;
  }
}

TEST_F(PrintReports, MonitoringReportOfSensorsFiveToEightOnlyHasOneSectionOnThePageOne) {
  UseParameters({});
  LastRun({5, 8});
  const std::string pdf = PrintTo("data.pdf");
  Menu(MENUBAR_PRINT_DATA);
  ExpectSuccess();
  EXPECT_EQ(PdfPages(pdf), 1);
  const std::string text = PdfText(pdf);
  // The section keeps the name of its sensor group: it is headed Page2 although it stands on page
  // 1 of the PDF.
  EXPECT_TRUE(Has(text, "Page2 Corresponding Files are: " + rec[5].recordFileName + " " + rec[8].recordFileName))
      << text;
  EXPECT_FALSE(Has(text, "Screenshot of Page1:"));
  EXPECT_EQ(PdfPictures(pdf), 1);
  EXPECT_EQ(GetFileInfo(path("Page1Screenshot.bmp"), nullptr), 0);
}

TEST_F(PrintReports, APictureThatCannotBeSavedLeavesAGapAndTheReportIsStillPrinted) {
  // A folder with the picture's name keeps the file from being written. Unlike a withdrawn write
  // permission, this also works when the tests run as root.
  ASSERT_TRUE(QDir().mkpath(QString::fromStdString(path("Page1Screenshot.bmp"))));
  UseParameters({});
  LastRun({1});
  const std::string pdf = PrintTo("data.pdf");
  Menu(MENUBAR_PRINT_DATA);
  ExpectSuccess();
  const std::string text = PdfText(pdf);
  // The file list follows the screenshot heading directly, as no picture text or error stands in
  // the gap.
  EXPECT_TRUE(Has(text, "Screenshot of Page1: Corresponding Files are: " + rec[1].recordFileName)) << text;
  EXPECT_EQ(PdfPictures(pdf), 0);
}

}  // namespace
