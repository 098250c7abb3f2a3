/*
 * Moves the two start switches between Station.ini in the station folder and their boxes on the
 * Record mode panel. Reading and writing use a separate document for the call, and writing starts
 * from an empty one, so a new setting has to be added to both functions.
 */
#include "monitor/config/start_settings.h"

#include "platform/files.h"
#include "platform/ini.h"
#include "platform/ui_runtime.h"
#include "ui/controls.h"
#include "ui/panel_handles.h"

namespace vemo {

namespace {
const char* const kSection = "Start";
const char* const kRecordKey = "RecordAtStart";
const char* const kLoginKey = "StartAtLogin";

// Frees the document on every return, the early one in ReadStartSettings included. Don't copy it:
// both copies would dispose the same handle.
struct IniDoc {
  IniText ini = Ini_New(0);
  ~IniDoc() { Ini_Dispose(ini); }
};

// Needs a result of 1 as well as a nonzero value, so a key that gives no number is off and a
// stored 2 is on.
bool On(IniText ini, const char* key) {
  int v = 0;
  return Ini_GetInt(ini, kSection, key, &v) == 1 && v != 0;
}

bool Ticked(int control) {
  int v = 0;
  GetCtrlVal(recordconfpanel, control, &v);
  return v != 0;
}
}  // namespace

StartSettings ReadStartSettings(const std::string& stationDir) {
  IniDoc doc;
  StartSettings s;
  // Returns the struct's defaults, both switches off.
  if (Ini_ReadFromFile(doc.ini, MakePathname(stationDir, kStationSettingsName)) < 0) return s;
  s.recordAtStart = On(doc.ini, kRecordKey);
  s.startAtLogin = On(doc.ini, kLoginKey);
  return s;
}

int WriteStartSettings(const std::string& stationDir, const StartSettings& settings) {
  IniDoc doc;
  Ini_PutInt(doc.ini, kSection, kRecordKey, settings.recordAtStart ? 1 : 0);
  Ini_PutInt(doc.ini, kSection, kLoginKey, settings.startAtLogin ? 1 : 0);
  return Ini_WriteToFile(doc.ini, MakePathname(stationDir, kStationSettingsName)) == 0 ? 0 : -1;
}

void ShowStartSettings(const StartSettings& settings) {
  SetCtrlVal(recordconfpanel, RECORDCONFPANEL_RECORD_AT_START, settings.recordAtStart ? 1 : 0);
  SetCtrlVal(recordconfpanel, RECORDCONFPANEL_START_AT_LOGIN, settings.startAtLogin ? 1 : 0);
}

StartSettings StartSettingsShown() {
  return {Ticked(RECORDCONFPANEL_RECORD_AT_START), Ticked(RECORDCONFPANEL_START_AT_LOGIN)};
}

}  // namespace vemo
