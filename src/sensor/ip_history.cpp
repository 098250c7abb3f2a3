// The last ten server addresses: two drop-down lists kept identical and the file
// IPComboBox.ini, one 101-byte line per address (the text, zero bytes to 100, line end).
#include <algorithm>
#include <string>

#include "ui/panel_handles.h"
#include "platform/files.h"
#include "platform/ui_runtime.h"
#include "sensor/ip_history.h"
#include "ui/controls.h"

namespace vemo {

namespace {
constexpr int kLineBytes = 100;
constexpr int kMaxEntries = 10;
constexpr std::size_t kMaxAddress = 99;

void WriteHistory(int panel, int control) {
  const int file = OpenFile(ipComboBoxFileName, VAL_WRITE_ONLY, VAL_TRUNCATE, VAL_ASCII);
  if (file < 0) return;
  int count = 0;
  Combo_GetNumItems(panel, control, &count);
  for (int i = 0; i < count; ++i) {
    std::string item;
    Combo_GetItem(panel, control, i, &item);
    // The line holds at most 99 characters and a zero byte.
    if (item.size() > kMaxAddress) item.resize(kMaxAddress);
    item.resize(kLineBytes, '\0');
    WriteLine(file, item);
  }
  CloseFile(file);
}
}  // namespace

void InitIpComboBox() {
  ipComboBoxFileName = MakePathname(proj_dir, "IPComboBox.ini");
  Combo_NewComboBox(interfacepanel, INTERFACEPANEL_IPADDRESS);
  Combo_NewComboBox(comconfpanel, COMCONFPANEL_IPADDRESS);
  Combo_SetComboAttribute(interfacepanel, INTERFACEPANEL_IPADDRESS, ATTR_TEXT_BGCOLOR, VAL_LT_GRAY);
  Combo_SetComboAttribute(comconfpanel, COMCONFPANEL_IPADDRESS, ATTR_TEXT_BGCOLOR, VAL_LT_GRAY);
  SetCtrlAttribute(interfacepanel, INTERFACEPANEL_IPADDRESS, ATTR_MAX_ENTRY_LENGTH, int(kMaxAddress));
  SetCtrlAttribute(comconfpanel, COMCONFPANEL_IPADDRESS, ATTR_MAX_ENTRY_LENGTH, int(kMaxAddress));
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
    Combo_InsertComboItem(interfacepanel, INTERFACEPANEL_IPADDRESS, -1, text.c_str());
    Combo_InsertComboItem(comconfpanel, COMCONFPANEL_IPADDRESS, -1, text.c_str());
  }
  CloseFile(file);
}

void UpdateIpHistory(int ownPanel, int ownControl, int otherPanel, int otherControl,
                     const std::string& address) {
  int k = -1;
  Combo_GetIndexFromValue(ownPanel, ownControl, &k, address.c_str());
  if (k >= 0) Combo_DeleteComboItem(ownPanel, ownControl, k, 1);
  Combo_InsertComboItem(ownPanel, ownControl, 0, address.c_str());
  int n = 0;
  Combo_GetNumItems(ownPanel, ownControl, &n);
  if (n > kMaxEntries) Combo_DeleteComboItem(ownPanel, ownControl, kMaxEntries, -1);

  if (k >= 0) Combo_DeleteComboItem(otherPanel, otherControl, k, 1);
  Combo_InsertComboItem(otherPanel, otherControl, 0, address.c_str());
  if (n > kMaxEntries) Combo_DeleteComboItem(otherPanel, otherControl, kMaxEntries, -1);

  WriteHistory(ownPanel, ownControl);
}

}  // namespace vemo
