// The last ten server addresses: the drop-down lists kept identical and the file
// IPComboBox.ini, one 101-byte line per address (the text, zero bytes to 100, line end).
#include <algorithm>
#include <string>
#include <vector>

#include "platform/files.h"
#include "platform/ui_runtime.h"
#include "platform/whole_file.h"
#include "sensor/ip_history.h"
#include "ui/panel_handles.h"

namespace vemo {

namespace {
constexpr int kLineBytes = 100;
constexpr int kMaxEntries = 10;
constexpr std::size_t kMaxAddress = 99;

struct HistoryList {
  const int* panel;
  int control;
};
std::vector<HistoryList> lists;

// Written whole: a failed save keeps the previous list rather than a cut one.
void WriteHistory(int panel, int control) {
  std::string text;
  int count = 0;
  Combo_GetNumItems(panel, control, &count);
  for (int i = 0; i < count; ++i) {
    std::string item;
    Combo_GetItem(panel, control, i, &item);
    // The line holds at most 99 characters and a zero byte.
    if (item.size() > kMaxAddress) item.resize(kMaxAddress);
    item.resize(kLineBytes, '\0');
    text += item + "\n";
  }
  WriteWholeFile(ipComboBoxFileName, text);
}
}  // namespace

void AddIpHistoryList(const int* panel, int control) {
  for (const HistoryList& l : lists)
    if (l.panel == panel && l.control == control) return;
  lists.push_back({panel, control});
}

void InitIpComboBox() {
  ipComboBoxFileName = MakePathname(proj_dir, "IPComboBox.ini");
  for (const HistoryList& l : lists) {
    Combo_NewComboBox(*l.panel, l.control);
    Combo_SetComboAttribute(*l.panel, l.control, ATTR_TEXT_BGCOLOR, VAL_LT_GRAY);
    SetCtrlAttribute(*l.panel, l.control, ATTR_MAX_ENTRY_LENGTH, int(kMaxAddress));
  }
  long size = 0;
  if (GetFileInfo(ipComboBoxFileName, &size) != 1) return;
  // Ten entries at most: a larger file is read no further than that.
  const int n = int(std::min<long>(size / (kLineBytes + 1), kMaxEntries));
  const int file = OpenFile(ipComboBoxFileName, VAL_READ_ONLY, VAL_APPEND, VAL_ASCII);
  if (file < 0) return;
  for (int i = 0; i < n; ++i) {
    std::string line;
    if (ReadLine(file, &line, kLineBytes) < 0) break;
    const std::string text = line.substr(0, line.find('\0'));
    if (text.empty()) continue;
    for (const HistoryList& l : lists) Combo_InsertComboItem(*l.panel, l.control, -1, text.c_str());
  }
  CloseFile(file);
}

void UpdateIpHistory(int ownPanel, int ownControl, const std::string& address) {
  int k = -1;
  Combo_GetIndexFromValue(ownPanel, ownControl, &k, address.c_str());
  if (k >= 0) Combo_DeleteComboItem(ownPanel, ownControl, k, 1);
  Combo_InsertComboItem(ownPanel, ownControl, 0, address.c_str());
  int n = 0;
  Combo_GetNumItems(ownPanel, ownControl, &n);
  if (n > kMaxEntries) Combo_DeleteComboItem(ownPanel, ownControl, kMaxEntries, -1);

  for (const HistoryList& l : lists) {
    if (*l.panel == ownPanel && l.control == ownControl) continue;
    if (k >= 0) Combo_DeleteComboItem(*l.panel, l.control, k, 1);
    Combo_InsertComboItem(*l.panel, l.control, 0, address.c_str());
    if (n > kMaxEntries) Combo_DeleteComboItem(*l.panel, l.control, kMaxEntries, -1);
  }

  WriteHistory(ownPanel, ownControl);
}

}  // namespace vemo
