// User-interface operations of the run-time layer: event loop, panels, controls, menus,
// charts, tables and lists. Panels and controls are addressed by handle and constant;
// Qt stays behind this header.
#pragma once

#include <functional>
#include <string>

#include "platform/callback_table.h"

// Events delivered to control, panel and menu callbacks.
enum {
  EVENT_COMMIT = 1,
  EVENT_VAL_CHANGED = 2,
  EVENT_LEFT_CLICK = 3,
  EVENT_LEFT_DOUBLE_CLICK = 4,
  EVENT_RIGHT_CLICK = 5,
  EVENT_CLOSE = 11,
};

// ---- event loop -------------------------------------------------------------
// Makes the application object when none exists yet. Returns 0, or -1 on failure.
int InitUserInterface(int argc, char** argv);
int RunUserInterface();
void QuitUserInterface(int code);
// Handles pending events once and returns at once.
void ProcessSystemEvents();
// Handles pending events; when there are none, sleeps until one arrives or about a
// millisecond has passed. Waits that poll a flag or a clock use this: it keeps the
// windows alive, delivers serial and TCP data at once, and costs little CPU.
void ProcessSystemEventsWaiting();
// SIGTERM, SIGHUP and SIGINT (a shutdown, a logout, Ctrl+C) call `handler` from the event loop
// instead of killing the program mid-way.
void SetTerminationHandler(void (*handler)());
// Handles events, sleeping until one arrives or the clock (Timer) reaches `deadline`;
// returns after each batch of events. Long waits use it: no wake-ups of its own.
void ProcessSystemEventsUntil(double deadline);
// Waits the given seconds while handling events.
void DelayWithEventProcessing(double seconds);
// Calls fn(data) from the event loop once `seconds` have passed.
void PostDelayedCall(void (*fn)(void* data), void* data, double seconds);
// The same for any callable.
void PostDelayedCall(std::function<void()> fn, double seconds);

// ---- panels ----------------------------------------------------------------
// Loads panel `number` of the bundle file `bundle` (in the program's directory).
// parent 0 = top-level window. Returns a handle > 0, or a negative code.
int LoadPanel(int parent, const char* bundle, int number);
int DiscardPanel(int panel);
int DisplayPanel(int panel);
int HidePanel(int panel);
int InstallPopup(int panel);  // shown application-modal, returns at once
int RemovePopup(int panel);   // 0 = the most recent popup
int SetPanelPos(int panel, int top, int left);
int GetPanelMenuBar(int panel);
int SetWaitCursor(int on);
bool IsPanelVisible(int panel);

// ---- control attributes ------------------------------------------------------
enum {
  ATTR_DIMMED = 1,
  ATTR_VISIBLE,
  ATTR_CTRL_MODE,  // VAL_HOT or VAL_INDICATOR
  ATTR_TOP,
  ATTR_LEFT,
  ATTR_WIDTH,
  ATTR_HEIGHT,
  ATTR_TEXT_COLOR,
  ATTR_TEXT_BGCOLOR,
  ATTR_CMD_BUTTON_COLOR,
  ATTR_PLOT_BGCOLOR,
  ATTR_POINTS_PER_SCREEN,
  ATTR_TEXT_POINT_SIZE,
  ATTR_PRECISION,    // decimal places of a real number display
  ATTR_LABEL_TEXT,   // (string) table column label
  ATTR_LABEL_COLOR,  // table row label colour
  ATTR_MAX_ENTRY_LENGTH,
  ATTR_FRAME_COLOR,  // background of a decoration
  ATTR_MIN_VALUE,    // smallest value a control holds (a table column: its editor takes)
  ATTR_MAX_VALUE,    // largest value a control holds (a table column: its editor takes)
  ATTR_POINTS_KEPT,  // points a strip chart keeps per trace, at most those per screen (0: all shown)
};
enum { VAL_HOT = 0, VAL_INDICATOR = 1 };
enum { VAL_LEFT_YAXIS = 1, VAL_XAXIS = 2 };
enum { VAL_MANUAL = 0, VAL_AUTOSCALE = 1 };

constexpr int VAL_RED = 0xFF0000;
constexpr int VAL_GREEN = 0x00FF00;
constexpr int VAL_DK_GREEN = 0x008000;
constexpr int VAL_BLUE = 0x0000FF;
constexpr int VAL_WHITE = 0xFFFFFF;
constexpr int VAL_BLACK = 0x000000;
constexpr int VAL_LT_GRAY = 0xE0E0E0;
constexpr int VAL_TRANSPARENT = 0x1000000;

// Values in the control's own type: numbers are converted, texts are texts.
int SetCtrlVal(int panel, int control, double value);
int SetCtrlVal(int panel, int control, int value);
int SetCtrlVal(int panel, int control, unsigned value);
int SetCtrlVal(int panel, int control, const char* text);
int SetCtrlVal(int panel, int control, const std::string& text);
int GetCtrlVal(int panel, int control, double* value);
int GetCtrlVal(int panel, int control, int* value);
int GetCtrlVal(int panel, int control, unsigned short* value);
int GetCtrlVal(int panel, int control, std::string* text);
int SetCtrlAttribute(int panel, int control, int attribute, int value);
int SetCtrlAttribute(int panel, int control, int attribute, const char* text);
int GetCtrlAttribute(int panel, int control, int attribute, int* value);
int SetActiveCtrl(int panel, int control);
// New text message control on the panel; returns its id.
int NewCtrlTextMsg(int panel, const char* label, int top, int left);
int LoadPictureFile(int panel, int control, const char* path);

// ---- menus -------------------------------------------------------------------
int SetMenuBarAttribute(int menuBar, int menuOrItem, int attribute, int value);
int GetMenuBarAttribute(int menuBar, int menuOrItem, int attribute, int* value);
// The text of a menu item, with its mnemonic ("&Start").
int SetMenuBarItemName(int menuBar, int item, const std::string& name);

// ---- rings and list boxes (items counted from 0) -------------------------------
int InsertListItem(int panel, int control, int index, const char* label, int value);
int DeleteListItem(int panel, int control, int index, int count);  // count -1 = to the end
int GetNumListItems(int panel, int control, int* count);
int GetValueFromIndex(int panel, int control, int index, int* value);

// ---- drop-down history lists on text fields ---------------------------------------
int Combo_NewComboBox(int panel, int control);
int Combo_InsertComboItem(int panel, int control, int index, const char* text);
int Combo_DeleteComboItem(int panel, int control, int index, int count);  // -1 = to the end
int Combo_GetIndexFromValue(int panel, int control, int* index, const char* text);
int Combo_GetNumItems(int panel, int control, int* count);
int Combo_GetItem(int panel, int control, int index, std::string* text);
int Combo_SetComboAttribute(int panel, int control, int attribute, int value);

// ---- masked password fields ---------------------------------------------------
int PasswordCtrl_ConvertFromString(int panel, int control);
int PasswordCtrl_SetAttribute(int panel, int control, int attribute, int value);

// ---- tables (cells by column and row, from 1) -------------------------------------
struct Point {
  int x;
  int y;
};
inline Point MakePoint(int column, int row) { return {column, row}; }
int SetTableCellVal(int panel, int control, Point cell, double value);
int GetTableCellVal(int panel, int control, Point cell, double* value);
int SetTableCellAttribute(int panel, int control, Point cell, int attribute, int value);
int SetTableColumnAttribute(int panel, int control, int column, int attribute, const char* text);
int SetTableColumnAttribute(int panel, int control, int column, int attribute, double value);
int SetTableRowAttribute(int panel, int control, int row, int attribute, int value);
int GetTableRowAttribute(int panel, int control, int row, int attribute, int* value);
int GetActiveTableCell(int panel, int control, Point* cell);
int SetActiveTableCell(int panel, int control, Point cell);
int SetTableSelection(int panel, int control, int top, int left, int height, int width);

// ---- graphs --------------------------------------------------------------------
// Appends count / traces points to each trace of a strip chart; values interleaved.
int PlotStripChart(int panel, int control, const double* values, int count);
int ClearStripChart(int panel, int control);
// Replaces what every trace holds by count / traces points, interleaved, and draws the chart
// once now (for a view that draws at its own rate). `times`, when given, holds each point's
// time in seconds, oldest first, for a chart with a time axis.
int SetStripChartPoints(int panel, int control, const double* values, int count, const double* times = nullptr);

// A panel window's status bar (the main window's, or one added below another panel).
// Fields are named labels on the right, in the order first set; an empty text hides one.
// A field with a short form shows it when the bar has no room for the whole text.
int SetStatusBarField(int panel, const std::string& field, const std::string& text, const std::string& toolTip = "",
                      const std::string& shortText = "");
std::string GetStatusBarField(int panel, const std::string& field);
// A passing message on the left, gone after `seconds` (for successes that show nothing else).
int ShowStatusMessage(int panel, const std::string& text, double seconds);
constexpr double kStatusMessageSeconds = 5;  // how long a success is told
std::string CurrentStatusMessage(int panel);
// The decimal separator the panels show numbers with (the operator's locale), for numbers
// a panel shows as text.
char PanelDecimalPoint();
int SetCtrlToolTip(int panel, int control, const std::string& text);
// Shows an HTML page from a registered bundle (":/<bundle>/<file>") in a window of its own.
int ShowHtmlWindow(const std::string& resource, const std::string& title);
std::string QtVersionText();  // the Qt libraries the program runs with
int SetAxisScalingMode(int panel, int control, int axis, int mode, double min, double max);
int GetAxisScalingMode(int panel, int control, int axis, int* mode, double* min, double* max);
int PlotXY(int panel, int control, const double* x, const double* y, int count, int color);
int DeleteGraphPlot(int panel, int control, int plot);  // -1 = all plots
