/*
 * Builds two kinds of report and sends them to a printer the operator picks. Both begin with
 * StartReport, which puts the new report into the shared reportHandle, then set the body font,
 * append their content and end in PrintAndDiscard, which frees the report and sets the handle back
 * to 0. The helpers in between append to whatever reportHandle holds, so they need a successful
 * StartReport first. The shared file_name is overwritten on the way, by the file choice and by the
 * picture paths.
 */
#include "report/print_reports.h"

#include "monitor/record_state.h"
#include "platform/dialogs.h"
#include "platform/files.h"
#include "platform/report.h"
#include "platform/ui_runtime.h"
#include "sensor/link.h"
#include "ui/controls.h"
#include "ui/panel_handles.h"

namespace vemo {

int reportHandle = 0;

namespace {
constexpr const char* kBodyFont = "Arial";
constexpr int kHeadingPointSize = 20;
constexpr int kConfigBodyPointSize = 10;
constexpr int kDataBodyPointSize = 12;

// A new report with the date and page numbering and the heading; false (and the message
// shown) when the report kit cannot start one.
bool StartReport(const char* heading) {
  reportHandle = Report_New();
  if (reportHandle <= 0) {
    // The kit's result can be negative here; it is stored as 0 so that the handle keeps its one
    // value for "none".
    reportHandle = 0;
    MessagePopup("ERROR", "Could not initialize Reports...");
    return false;
  }
  Report_SetReportAttribute(reportHandle, ATTR_REPORT_HEADER_TEXT, "<shortdate>");
  Report_SetReportAttribute(reportHandle, ATTR_REPORT_FOOTER_TEXT, "<pagenofm>");
  Report_SetTextAttribute(reportHandle, ATTR_REPORT_POINT_SIZE, kHeadingPointSize);
  Report_SetTextAttribute(reportHandle, ATTR_REPORT_BOLD, 1);
  Report_AppendLine(reportHandle, heading);
  Report_NewLine(reportHandle);
  return true;
}

// Ends the heading's bold type and size, so it has to run after the heading line and before the
// first body text.
void SetBody(int pointSize) {
  Report_SetTextAttribute(reportHandle, ATTR_REPORT_BOLD, 0);
  Report_SetTextAttribute(reportHandle, ATTR_REPORT_FONT_NAME, kBodyFont);
  Report_SetTextAttribute(reportHandle, ATTR_REPORT_POINT_SIZE, pointSize);
}

// The printer choice, the print and its message; the report is discarded in any case.
void PrintAndDiscard() {
  std::string printerName;
  // The result can be ignored: a cancelled dialog leaves printerName empty, and the report is then
  // discarded without a print or a message.
  SelectPrinter(&printerName);
  if (!printerName.empty()) {
    if (Report_Print(reportHandle, printerName.c_str()) != 0)
      MessagePopup("Info!", "Print error ");
    else
      MessagePopup("Info!", "Print successful!");
  }
  Report_Discard(reportHandle);
  reportHandle = 0;
}

std::string Text(int panel, int control) {
  std::string s;
  GetCtrlVal(panel, control, &s);
  return s;
}

int Switch(int panel, int control) {
  int v = 0;
  GetCtrlVal(panel, control, &v);
  return v;
}

// Finds a numbered control by its name: the prefix PRODPARACONFPANEL_ENABLE with k = 3 looks up
// PRODPARACONFPANEL_ENABLE3.
int ProdControl(const char* prefix, int k) { return CtrlIdOf((prefix + std::to_string(k)).c_str()); }

void AppendProductParameters() {
  for (int k = 1; k <= 10; ++k) {
    if (Switch(prodparaconfpanel, ProdControl("PRODPARACONFPANEL_ENABLE", k)) != 1) continue;
    std::string text = "Parameter " + std::to_string(k) + ":\t";
    // Only parameters 6 to 10 have a name field on the panel that is printed: number 7 gives
    // "Parameter 7:", its name, " = " and the value, number 2 just the label and the value.
    if (k >= 6) text += Text(prodparaconfpanel, ProdControl("PRODPARACONFPANEL_PARAMETER", k)) + " = ";
    Report_AppendText(reportHandle, text.c_str());
    Report_AppendLine(reportHandle, prodParaBuf[k].c_str());
  }
}

bool AnyEnabled(int first, int last) {
  for (int n = first; n <= last; ++n)
    if (sens[n].enableSensor == 1) return true;
  return false;
}

// The picture of a sensor panel and the data files of its enabled sensors. A picture that
// cannot be saved or appended leaves its place empty.
void AppendSensorSection(int panel, const char* pictureFile, const char* caption, int first, int last) {
  // Replaces whatever path file_name held before.
  file_name = MakePathname(proj_dir, pictureFile);
  if (SavePanelDisplayToFile(panel, file_name.c_str()) == 0)
    Report_AppendImageFile(reportHandle, file_name.c_str(), caption);
  Report_NewLine(reportHandle);
  Report_AppendLine(reportHandle, "Corresponding Files are:");
  for (int n = first; n <= last; ++n)
    if (sens[n].enableSensor == 1) Report_AppendLine(reportHandle, rec[n].recordFileName.c_str());
}
}  // namespace

int SelectPrinter(std::string* printerName) {
  std::string chosen;
  // The dialog fills a local string, which is what keeps the caller's name untouched after a
  // cancel.
  if (Dialogs().selectPrinter(&chosen) != 1) return 0;
  *printerName = chosen;
  return 1;
}

void PrintConfFile() {
  // The file is chosen before the report is started, so a cancel leaves no report to discard.
  if (FileSelectPopup(proj_dir, "StartupFile.cfg", "*.cfg", "StartupFile.cfg", VAL_SELECT_BUTTON, true, true, true,
                      &file_name) == VAL_NO_FILE_SELECTED) {
    MessagePopup("ATTENTION!", "No file was selected. \nprint will not be done!");
    return;
  }
  if (!StartReport("Configuration Data")) return;
  SetBody(kConfigBodyPointSize);
  Report_AppendLine(reportHandle, "Configuration Data of the file:");
  Report_AppendLine(reportHandle, file_name.c_str());
  Report_NewLine(reportHandle);
  if (Report_AppendFile(reportHandle, file_name.c_str()) < 0) {
    MessagePopup("ATTENTION!", "The file " + file_name + " could not be read. \nprint will not be done!");
    // This path returns without reaching PrintAndDiscard, so it has to free the report and reset
    // the handle itself.
    Report_Discard(reportHandle);
    reportHandle = 0;
    return;
  }
  PrintAndDiscard();
}

void PrintData() {
  if (!StartReport("Monitoring Data")) return;
  SetBody(kDataBodyPointSize);
  AppendProductParameters();
  Report_NewLine(reportHandle);
  Report_NewLine(reportHandle);
  // Kept for the second group, which needs a page break only if the first was printed: with
  // sensors 1 to 4 off and 6 on, Page2 follows the parameters directly.
  const bool firstGroup = AnyEnabled(1, 4);
  if (firstGroup) {
    Report_AppendLine(reportHandle, "Screenshot of Page1:");
    Report_NewLine(reportHandle);
    AppendSensorSection(sens1234panel, "Page1Screenshot.bmp", "Page1", 1, 4);
  }
  if (AnyEnabled(5, 8)) {
    if (firstGroup) Report_NewPage(reportHandle);
    Report_NewLine(reportHandle);
    AppendSensorSection(sens5678panel, "Page2Screenshot.bmp", "Page2", 5, 8);
  }
  PrintAndDiscard();
}

namespace {
// Both items share one callback name; the menu item in the last column tells them apart.
const CallbackRow kRows[] = {
    {"CBF_MenuBarPrintData", EVENT_COMMIT, PrintConfFile, MENUBAR_PRINT_CONFIG},
    {"CBF_MenuBarPrintData", EVENT_COMMIT, PrintData, MENUBAR_PRINT_DATA},
};
}  // namespace

CallbackTable PrintCallbackTable() { return {"reports", kRows, {}}; }

}  // namespace vemo
