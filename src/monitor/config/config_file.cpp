/*
 * Carries the configuration between the panels' controls and a file of sections and keys. Lists of
 * Field tie each key to its control, kind and default, and one list serves both reading and
 * writing, so the two directions cannot drift apart. The controls themselves hold the
 * configuration; nothing is cached here. The section functions work on the shared iniText, so they
 * may run only while LoadConfigurationFileFromDisk or WithConfigurationDocument has a document
 * open.
 */
#include "monitor/config/config_file.h"

#include <cmath>
#include <cstdlib>
#include <vector>

#include "monitor/config/output_folder.h"
#include "monitor/config/sensor_limit_settings.h"
#include "monitor/control_chart.h"
#include "monitor/sensor_controls.h"
#include "platform/ini.h"
#include "platform/ui_runtime.h"
#include "ui/controls.h"
#include "ui/panel_handles.h"

namespace vemo {

namespace {
// The document that the section helpers work on while a load or save runs.
IniText iniText = nullptr;

// The kind picks the Ini call and also the type of the variable that GetCtrlVal fills.
enum class Kind { Text, Int, UInt16, Real };

// One key of the file and the control it feeds.
struct Field {
  std::string key;
  Kind kind;
  int panel;
  int control;
  std::string textDefault = {};
  // Goes to the control when the key is missing, cannot be read or is out of range, and also when
  // the control refuses the value.
  double numberDefault = 0;
  int maxLength = 0;  // longest text accepted (texts only)
};

Field Text(std::string key, int panel, int control, int maxLength, std::string def) {
  return {std::move(key), Kind::Text, panel, control, std::move(def), 0, maxLength};
}
Field Number(std::string key, Kind kind, int panel, int control, double def = 0) {
  return {std::move(key), kind, panel, control, {}, def, 0};
}
int Id(const std::string& name) { return CtrlIdOf(name.c_str()); }

// A number the control cannot take (a ring value it does not list) gives the default.
void SetNumber(const Field& f, double value) {
  if (SetCtrlVal(f.panel, f.control, value) != 0) SetCtrlVal(f.panel, f.control, f.numberDefault);
}

// Numbers that cannot be read set the control to its default instead of leaving it alone, so
// nothing of the configuration loaded before shines through.
void ReadField(const std::string& section, const Field& f) {
  switch (f.kind) {
    case Kind::Text: {
      std::string text = f.textDefault;
      // The size passed is one above the longest text: 100 for a sensor name of up to 99
      // characters.
      Ini_GetStringIntoBuffer(iniText, section, f.key, &text, f.maxLength + 1);
      SetCtrlVal(f.panel, f.control, text);
      return;
    }
    case Kind::Int: {
      int v = 0;
      SetNumber(f, Ini_GetInt(iniText, section, f.key, &v) == 1 ? double(v) : f.numberDefault);
      return;
    }
    case Kind::UInt16: {
      unsigned v = 0;
      // A number too large for 16 bits gives the default; cut down instead, 70000 would turn into
      // 4464 and look like a real setting.
      const bool ok = Ini_GetUInt(iniText, section, f.key, &v) == 1 && v <= 0xFFFF;
      SetNumber(f, ok ? double(v) : f.numberDefault);
      return;
    }
    case Kind::Real: {
      double v = 0;
      // NaN can be parsed as a number but is no usable setting, so it counts as unreadable.
      const bool ok = Ini_GetDouble(iniText, section, f.key, &v) == 1 && !std::isnan(v);
      SetNumber(f, ok ? v : f.numberDefault);
      return;
    }
  }
}

// Writes the control's present value even when it equals the default, so a saved file does not
// depend on later changes of the defaults.
void WriteField(const std::string& section, const Field& f) {
  switch (f.kind) {
    case Kind::Text: {
      std::string text;
      GetCtrlVal(f.panel, f.control, &text);
      Ini_PutString(iniText, section, f.key, text);
      return;
    }
    case Kind::Int: {
      int v = 0;
      GetCtrlVal(f.panel, f.control, &v);
      Ini_PutInt(iniText, section, f.key, v);
      return;
    }
    case Kind::UInt16: {
      unsigned short v = 0;
      GetCtrlVal(f.panel, f.control, &v);
      Ini_PutUInt(iniText, section, f.key, v);
      return;
    }
    case Kind::Real: {
      double v = 0;
      GetCtrlVal(f.panel, f.control, &v);
      Ini_PutDouble(iniText, section, f.key, v);
      return;
    }
  }
}

// The sensor number at the end of a section name "Sensor N"; 0 when there is none.
int SensorOfSection(const std::string& section) {
  // For "Sensor 3" the last character that is no digit is the blank at index 6, and atoi reads the
  // "3" after it. A name of digits only, one without digits at its end and a number outside 1 to
  // kSensors all give 0.
  const std::size_t digits = section.find_last_not_of("0123456789");
  if (digits == std::string::npos || digits + 1 >= section.size()) return 0;
  const int n = std::atoi(section.c_str() + digits + 1);
  return n >= 1 && n <= kSensors ? n : 0;
}

std::vector<Field> SensorFields(const std::string& section) {
  const int n = SensorOfSection(section);
  // With an empty list ReadSection and WriteSection do nothing, so an unknown section name touches
  // neither a control nor the document.
  if (n == 0) return {};
  const SensorConfRowControls& r = ConfRowOf(n);
  const int p = sensconfpanel;
  // The section's own name is the default for the sensor's name: a sensor without a stored one is
  // called "Sensor 3".
  return {
      Text(kSensorNameKey, p, r.name, 99, section),
      Number(kSensorEnableKey, Kind::Int, p, r.enable),
      Number("Enable Fixed Setvalue", Kind::Int, p, r.fixSetValue),
      Number("Enable Fixed Tolerance", Kind::Int, p, r.fixTol),
      Number("Enable Reset", Kind::Int, p, r.enaReset),
      Number(kSensorSetValueKey, Kind::Real, p, r.setValue),
      Number(kSensorToleranceKey, Kind::Real, p, r.tolerance),
      Number("Communication Protocol", Kind::UInt16, p, r.protocol),
      Number("Communication Port", Kind::UInt16, p, r.comPort),
      Text("IP Address", p, r.ipAddress, 255, ""),
      Text("Port Number", p, r.portNumber, 31, "10001"),
  };
}

// Section names and keys are the file format. Changing one makes files already saved load the
// default for that setting.
const char* const kProdParaSection = "Product Parameters";
const char* const kOutputSection = "Output File Configuration";
const char* const kRecModeSection = "Record Mode Configuration";

std::vector<Field> ProdParaFields() {
  std::vector<Field> fields;
  // The controls are found by their numbered names, so each of the ten rows needs an ENABLE and a
  // PARAMETER control named to this pattern.
  for (int k = 1; k <= 10; ++k) {
    const std::string nr = std::to_string(k);
    fields.push_back(
        Number("Enable Parameter " + nr, Kind::Int, prodparaconfpanel, Id("PRODPARACONFPANEL_ENABLE" + nr)));
    fields.push_back(Text("Parameter " + nr, prodparaconfpanel, Id("PRODPARACONFPANEL_PARAMETER" + nr), 199, ""));
  }
  return fields;
}

std::vector<Field> OutputFileFields() {
  const int p = outputpathconfpanel;
  std::vector<Field> fields = {
      Text("Output Directory", p, OUTPUTPATHCONFPANEL_DIRECTORY, 255, "D:"),
      Text("File Extension", p, OUTPUTPATHCONFPANEL_EXTENSION, 3, "dat"),
      Number("Filename Manually", Kind::Int, p, OUTPUTPATHCONFPANEL_MANUALLY),
      Number("Filename Automatically", Kind::Int, p, OUTPUTPATHCONFPANEL_AUTOMATICALLY),
  };
  // These switches are apart from the "Enable Parameter" keys of the product parameters: other
  // section, other panel.
  for (int k = 1; k <= 10; ++k) {
    const std::string nr = std::to_string(k);
    fields.push_back(Number("Enable Product Parameter " + nr, Kind::Int, p, Id("OUTPUTPATHCONFPANEL_USEPARA" + nr)));
  }
  // Last, so that the older keys keep their places; a file from before it loads it as off.
  fields.push_back(Number("Add Start Time To Filename", Kind::Int, p, OUTPUTPATHCONFPANEL_ADDSTARTTIME));
  return fields;
}

std::vector<Field> RecModeFields() {
  const int p = recordconfpanel;
  // Where a last number is given it is the default: a file without these keys loads an interval of
  // 1 and 1000 values. The fields without one load as 0.
  std::vector<Field> fields = {
      Number("Select data recording mode", Kind::UInt16, p, RECORDCONFPANEL_MODE, 0),
      Number("Select record time interval", Kind::UInt16, p, RECORDCONFPANEL_INTERVAL, 1),
      Number("Select values to be recorded", Kind::UInt16, p, RECORDCONFPANEL_VALUES, 1000),
      Number("Save CH_REF to file", Kind::Int, p, RECORDCONFPANEL_SAVE_CH_REF),
      Number("Save CH_DIR to file", Kind::Int, p, RECORDCONFPANEL_SAVE_CH_DIR),
      Number("Save CH_DIF to file", Kind::Int, p, RECORDCONFPANEL_SAVE_CH_DIF),
      Number("Save NORM to file", Kind::Int, p, RECORDCONFPANEL_SAVE_NORM),
      Number("Save INT to file", Kind::Int, p, RECORDCONFPANEL_SAVE_INT),
      Number("Save GF to file", Kind::Int, p, RECORDCONFPANEL_SAVE_GF),
      Number("Save PP to file", Kind::Int, p, RECORDCONFPANEL_SAVE_PP),
      Number("Save VECTOR to file", Kind::Int, p, RECORDCONFPANEL_SAVE_VECTOR),
      Number("Save TEMP to file", Kind::Int, p, RECORDCONFPANEL_SAVE_TEMP),
      // Files written before the setting existed load with it on.
      Number("Reconnect lost sensors", Kind::Int, p, RECORDCONFPANEL_RECONNECT, 1),
  };
  // The control-chart rules watched during a run; files from before them load the default.
  for (int rule = 1; rule <= kRules; ++rule) {
    const std::string nr = std::to_string(rule);
    // The default comes from the rule's bit in kDefaultRules, so a change of that mask also
    // changes what files without these keys load.
    const double watched = (kDefaultRules & RuleBit(rule)) ? 1 : 0;
    fields.push_back(Number("Watch Control Chart Rule " + nr, Kind::Int, p, Id("RECORDCONFPANEL_RULE" + nr), watched));
  }
  return fields;
}

void ReadSection(const std::string& section, const std::vector<Field>& fields) {
  for (const Field& f : fields) ReadField(section, f);
}
void WriteSection(const std::string& section, const std::vector<Field>& fields) {
  for (const Field& f : fields) WriteField(section, f);
}

std::string SensorSection(int n) { return "Sensor " + std::to_string(n); }
}  // namespace

void ReadSensorConfFromIniFile(const std::string& section) { ReadSection(section, SensorFields(section)); }
void WriteSensorConfToIniFile(const std::string& section) { WriteSection(section, SensorFields(section)); }
void ReadProdParaFromIniFile() { ReadSection(kProdParaSection, ProdParaFields()); }
void WriteProdParaToIniFile() { WriteSection(kProdParaSection, ProdParaFields()); }
void ReadOutputFileConfFromIniFile() {
  ReadSection(kOutputSection, OutputFileFields());
  // Must follow ReadSection, which has just put the file's text into the directory control.
  ResolveOutputFolderControl();
}
void WriteOutputFileConfToIniFile() {
  WriteSection(kOutputSection, OutputFileFields());
  std::string folder;
  GetCtrlVal(outputpathconfpanel, OUTPUTPATHCONFPANEL_DIRECTORY, &folder);
  // Puts the same key a second time, so that the file gets the folder in the form
  // StoredOutputFolder gives, while the control keeps its text.
  Ini_PutString(iniText, kOutputSection, "Output Directory", StoredOutputFolder(folder));
}
void ReadRecModeConfFromIniFile() { ReadSection(kRecModeSection, RecModeFields()); }
void WriteRecModeConfToIniFile() { WriteSection(kRecModeSection, RecModeFields()); }

namespace {
// A file in which none of the configuration's sections can be found is something else (a
// calibration file shares the extension, an empty or binary file): it must not reset every
// sensor to the defaults.
bool HoldsConfiguration(IniText ini) {
  // One known section is enough. A file with nothing but "Sensor 2" is accepted, and the numeric
  // settings it lacks go to their defaults.
  for (int n = 1; n <= kSensors; ++n)
    if (Ini_SectionExists(ini, SensorSection(n))) return true;
  for (const char* section : {kProdParaSection, kOutputSection, kRecModeSection})
    if (Ini_SectionExists(ini, section)) return true;
  return false;
}
}  // namespace

// Returns 1 when loaded, 0 when the file cannot be read and kNotAConfiguration when it can be read
// but has none of the sections.
int LoadConfigurationFileFromDisk() {
  iniText = Ini_New(0);
  // A file that cannot be read must not reset the configuration to the defaults.
  const bool read = Ini_ReadFromFile(iniText, file_name) >= 0;
  // Both checks stand before the first control is set, so a refused file leaves the panels as they
  // were.
  if (!read || !HoldsConfiguration(iniText)) {
    Ini_Dispose(iniText);
    iniText = nullptr;
    return read ? kNotAConfiguration : 0;
  }
  for (int n = 1; n <= kSensors; ++n) ReadSensorConfFromIniFile(SensorSection(n));
  ReadProdParaFromIniFile();
  ReadOutputFileConfFromIniFile();
  ReadRecModeConfFromIniFile();
  Ini_Dispose(iniText);
  // Cleared after the dispose, so that no later call finds a handle to a document that is gone.
  iniText = nullptr;
  return 1;
}

namespace {
// The document of every configuration control, handed to `use` while it is open.
template <class Use>
auto WithConfigurationDocument(Use use) {
  // Calls must not be nested, since an inner one would replace iniText and leave it null for the
  // outer one.
  iniText = Ini_New(0);
  for (int n = 1; n <= kSensors; ++n) WriteSensorConfToIniFile(SensorSection(n));
  WriteProdParaToIniFile();
  WriteOutputFileConfToIniFile();
  WriteRecModeConfToIniFile();
  // Taken before the document is disposed, so `use` must return something that stands on its own,
  // such as a status or a text, not a pointer into the document.
  const auto result = use(iniText);
  Ini_Dispose(iniText);
  iniText = nullptr;
  return result;
}
}  // namespace

int SaveConfigurationFileToDisk() {
  // Ini_WriteToFile reports success as 0; callers of this function get 1 for success and 0 for
  // failure, as from a load.
  return WithConfigurationDocument([](IniText ini) { return Ini_WriteToFile(ini, file_name); }) == 0 ? 1 : 0;
}

// Built by the same steps as a save, from the controls as they stand now, but file_name is not
// touched.
std::string ConfigurationText() { return WithConfigurationDocument(Ini_ToText); }

}  // namespace vemo
