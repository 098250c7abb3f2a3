/*
 * Decides whether a start-up file beside the program should be offered to a station that has none,
 * asks the operator and carries out the answer. Tests that need no answer come first, so the
 * question appears just when a copy is possible and was not declined before. A refusal is kept as
 * the offered file's path in the station folder; a start-up file at a different path is therefore
 * offered again.
 */
#include "monitor/config/startup_offer.h"

#include "platform/dialogs.h"
#include "platform/files.h"
#include "platform/ini.h"
#include "platform/serial.h"
#include "platform/whole_file.h"

namespace vemo {

namespace {
const char* const kSection = "Start-up file";
const char* const kDeclinedKey = "Declined";
// 1,048,576 bytes, the limit handed to ReadRegularFile for the port map as well as the start-up
// file.
constexpr long kMaxStartupFileBytes = 1 << 20;
// The values are the positions of the button texts given to ChoosePopup; reorder both together.
enum Answer { kCopy = 0, kWithout = 1 };
// The COM ports' devices the start-up file's RS-232 sensors are found by.

struct IniDoc {
  IniText ini = Ini_New(0);
  ~IniDoc() { Ini_Dispose(ini); }
};

// The start-up file beside the program that the operator chose not to take over, if any.
std::string Declined(const std::string& stationDir) {
  IniDoc doc;
  std::string path;
  // Without a readable memory file the path stays empty, which equals no offered file, so the
  // question is asked.
  if (Ini_ReadFromFile(doc.ini, MakePathname(stationDir, kStartupOfferFileName)) >= 0)
    Ini_GetStringIntoBuffer(doc.ini, kSection, kDeclinedKey, &path, 4096);
  return path;
}

// Holds one path: the document starts empty, so a new refusal replaces the one before.
void RememberDeclined(const std::string& stationDir, const std::string& offered) {
  IniDoc doc;
  Ini_PutString(doc.ini, kSection, kDeclinedKey, offered);
  const std::string memory = MakePathname(stationDir, kStartupOfferFileName);
  if (Ini_WriteToFile(doc.ini, memory) < 0)
    MessagePopup("ATTENTION!", "Your answer could not be saved in " + memory +
                                   ";\nthe question will be asked again at the next start.");
}

bool CopyFile(const std::string& what, const std::string& from, const std::string& to) {
  std::string bytes;
  // The source is read completely before the target is written, so a source that is missing or too
  // large leaves the target untouched.
  if (ReadRegularFile(from, kMaxStartupFileBytes, &bytes) == 0 && WriteWholeFile(to, bytes) == 0) return true;
  MessagePopup("ATTENTION!",
               "The " + what + "\n" + from + "\ncould not be copied to\n" + to + "\nThe station starts without it.");
  return false;
}

// A port map beside the program goes with its start-up file, unless the station has its own.
std::string PortMapToCopy(const std::string& programDir, const std::string& stationDir) {
  const std::string beside = MakePathname(programDir, kPortMapFileName);
  if (GetFileInfo(beside, nullptr) != 1 || GetFileInfo(MakePathname(stationDir, kPortMapFileName), nullptr) == 1)
    return "";
  return beside;
}
}  // namespace

bool OfferStartupFileBesideProgram(const std::string& programDir, const std::string& stationDir) {
  // When both folders are the same, the file beside the program already is the station's own.
  if (programDir.empty() || programDir == stationDir) return false;
  const std::string offered = MakePathname(programDir, kStartupFileName);
  const std::string own = MakePathname(stationDir, kStartupFileName);
  if (GetFileInfo(own, nullptr) == 1 || GetFileInfo(offered, nullptr) != 1) return false;
  if (Declined(stationDir) == offered) return false;
  // Looked up before asking because the question's wording depends on it: "it" for the start-up
  // file alone, "them" with a port map.
  const std::string portMap = PortMapToCopy(programDir, stationDir);
  const std::string question = "This station keeps its settings and files in\n" + stationDir +
                               "\nand has no start-up file yet.\n\nA start-up file lies beside the program:\n" +
                               offered + (portMap.empty() ? "" : "\nwith the COM ports' devices in\n" + portMap) +
                               "\n\nCopy " + (portMap.empty() ? "it" : "them") + " into the station folder and use " +
                               (portMap.empty() ? "it" : "them") + "? What lies beside the program stays as it is.";
  switch (ChoosePopup("Start-up file", question, {"Copy and use it", "Start without it"}, kCopy)) {
    case kCopy:
      // A failed port map copy is reported by CopyFile and does not stop the start-up file; the
      // return value speaks for the start-up file alone.
      if (!portMap.empty()) CopyFile("COM port file", portMap, MakePathname(stationDir, kPortMapFileName));
      return CopyFile("start-up file", offered, own);
    case kWithout: RememberDeclined(stationDir, offered); return false;
    default: return false;  // closed without an answer: asked again next time
  }
}

}  // namespace vemo
