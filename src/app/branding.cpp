/*
 * Chooses and draws the branding of the scope panel from a fixed table. InstalledBranding turns
 * the installation setting into a table index, falling back to entry 0, and ShowLogo applies the
 * entry with that index: strip colour, logo position and picture, then the text lines. Each entry
 * carries a pointer to one of the ShowInfoText functions, which differ only in their colours and
 * share NewInfoText to create the controls.
 */
#include "app/branding.h"

#include <cstdio>
#include <stdexcept>
#include <string>

#include "platform/files.h"
#include "platform/installation.h"
#include "platform/station.h"
#include "platform/ui_runtime.h"
#include "ui/controls.h"
#include "ui/panel_handles.h"

namespace vemo {

namespace {
using InfoTextFn = void (*)(int, const char*, int, int, int);

// Position in the order left, top, then the point size; the table's rows rely on this order.
struct TextLine {
  const char* text;
  int left, top, pointSize;
};
// The table fills these members by position, so a change of their order has to be made in every
// row as well.
struct Branding {
  int background;
  int logoTop, logoLeft;
  const char* logoFile;  // nullptr = no picture
  InfoTextFn style;
  // Room for four lines; unused ones have a null text and must not be drawn.
  TextLine lines[4];
  // Has to match the number of lines given in the row: a larger number would pass a null text on,
  // a smaller one would leave lines out.
  int lineCount;
};

// Entry 0 is the neutral branding. Entries 1 to 11 are the partner editions' layouts with
// placeholder texts; an edition replaces the texts and the logo file (next to the program).
constexpr const char* kTitle = "VEMO-Scope V4.3";
constexpr int kDarkBlue = 0x1F3A5F;
constexpr int kSlate = 0x3A4750;
// clang-format off
const Branding kBrandings[] = {
    {VAL_WHITE, 5, 800, nullptr, ShowInfoText2, {{kTitle, 280, 20, 22}}, 1},
    // Title, company and telephone, grey.
    {VAL_WHITE, 5, 800, "partner01.png", ShowInfoText1,
     {{kTitle, 280, 20, 22}, {"Partner Company A", 15, 13, 14}, {"Tel. +00 000 000 001", 15, 32, 14}}, 3},
    {VAL_WHITE, 5, 800, "partner02.png", ShowInfoText1,
     {{kTitle, 280, 20, 22}, {"Partner Company B", 15, 13, 14}, {"Tel. +00 000 000 002", 15, 32, 14}}, 3},
    {VAL_WHITE, 5, 800, "partner03.png", ShowInfoText1,
     {{kTitle, 280, 20, 22}, {"Partner Company C", 15, 13, 14}, {"Tel. +00 000 000 003", 15, 32, 14}}, 3},
    // The title alone, grey.
    {VAL_WHITE, 5, 800, "partner04.png", ShowInfoText1, {{kTitle, 20, 16, 25}}, 1},
    {VAL_WHITE, 5, 800, "partner05.png", ShowInfoText1, {{kTitle, 20, 16, 25}}, 1},
    {VAL_WHITE, 5, 800, "partner06.png", ShowInfoText1, {{kTitle, 20, 16, 25}}, 1},
    // Title and up to three address lines, black.
    {VAL_WHITE, 5, 800, "partner07.png", ShowInfoText2,
     {{kTitle, 280, 20, 22}, {"Partner Company G", 15, 5, 14}, {"Tel. +00 000 000 007", 15, 23, 14},
      {"www.example.com", 15, 41, 14}}, 4},
    {VAL_WHITE, 5, 800, "partner08.png", ShowInfoText2,
     {{kTitle, 280, 14, 30}, {"Partner Company H", 15, 13, 14}, {"1 Sample Street, 00000 Sample Town", 15, 32, 14}}, 3},
    {VAL_WHITE, 5, 800, "partner09.png", ShowInfoText2,
     {{kTitle, 280, 20, 22}, {"Partner Company I", 15, 5, 14}, {"Tel. +00 000 000 009", 15, 23, 14},
      {"www.example.org", 15, 41, 14}}, 4},
    // Title and up to three lines, white on a dark strip.
    {kDarkBlue, 5, 800, "partner10.png", ShowInfoText3,
     {{kTitle, 280, 22, 18}, {"Partner Company J", 15, 8, 12}, {"Tel. +00 000 000 010", 15, 24, 12},
      {"www.example.net", 15, 40, 12}}, 4},
    {kSlate, 5, 800, "partner11.png", ShowInfoText3,
     {{kTitle, 280, 20, 22}, {"Partner Company K", 15, 13, 12}, {"2 Sample Road, 00000 Sample City", 15, 30, 12}}, 3},
};
// clang-format on
static_assert(sizeof kBrandings / sizeof kBrandings[0] == 12, "entries 0 to 11");
// Taken from the table itself, so the range checks below follow its size; with 12 entries the
// highest valid index is 11.
constexpr int kBrandingSlots = int(sizeof kBrandings / sizeof kBrandings[0]);
int textIDsoft = 0;

// Creates a new control at each call and does not hand back its id. Note that NewCtrlTextMsg takes
// top before left, the reverse of the parameters here.
void NewInfoText(const char* text, int left, int top, int pointSize, int textColour, int background) {
  const int id = NewCtrlTextMsg(parapanel, "", top, left);
  SetCtrlAttribute(parapanel, id, ATTR_TEXT_POINT_SIZE, pointSize);
  SetCtrlAttribute(parapanel, id, ATTR_TEXT_BGCOLOR, background);
  SetCtrlAttribute(parapanel, id, ATTR_TEXT_COLOR, textColour);
  SetCtrlVal(parapanel, id, text);
}
}  // namespace

// Grey on white. The first parameter is ignored; it is there because all styles share the
// InfoTextFn signature.
void ShowInfoText1(int, const char* text, int left, int top, int pointSize) {
  NewInfoText(text, left, top, pointSize, 0x808080, VAL_WHITE);
}
void ShowInfoText2(int, const char* text, int left, int top, int pointSize) {
  NewInfoText(text, left, top, pointSize, VAL_BLACK, VAL_WHITE);
}
// The background is transparent so that the white text stands on the coloured strip rather than in
// a white box.
void ShowInfoText3(int, const char* text, int left, int top, int pointSize) {
  NewInfoText(text, left, top, pointSize, VAL_WHITE, VAL_TRANSPARENT);
}

int InstalledBranding() {
  std::string value, path;
  // A missing setting is a normal case and gives 0 without a message.
  if (!FindInstallationSetting("Branding", &value, &path)) return 0;
  int index = -1;
  std::size_t used = 0;
  try {
    // stoi stops at the first character that is not part of the number and reports in used how
    // many it consumed; "3x" gives 3 with used 1.
    index = std::stoi(value, &used);
  } catch (const std::exception&) {
    // stoi throws when there is no number or it does not fit an int; zero marks both for the check
    // below.
    used = 0;
  }
  // The whole value has to be the number: "7" is accepted, "3x" fails because 1 of 2 characters
  // was used, and "12" fails because it is past the last entry.
  if (used == 0 || used != value.size() || index < 0 || index >= kBrandingSlots) {
    std::fprintf(stderr,
                 "vemo-monitoring: the setting Branding = %s in %s is not an entry from 0 to %d; "
                 "entry 0 is shown.\n",
                 value.c_str(), path.c_str(), kBrandingSlots - 1);
    return 0;
  }
  return index;
}

void ShowLogo(int index) {
  if (index < 0 || index >= kBrandingSlots) return;
  const Branding& b = kBrandings[index];
  SetCtrlAttribute(parapanel, PARAPANEL_LOGOBG, ATTR_FRAME_COLOR, b.background);
  SetCtrlAttribute(parapanel, PARAPANEL_LOGO, ATTR_TOP, b.logoTop);
  SetCtrlAttribute(parapanel, PARAPANEL_LOGO, ATTR_LEFT, b.logoLeft);
  // An entry without a file leaves the picture control's content as it is. The temporary path
  // lives until the end of the statement, long enough for the call.
  if (b.logoFile) LoadPictureFile(parapanel, PARAPANEL_LOGO, MakePathname(GetResourceDir(), b.logoFile).c_str());
  for (int i = 0; i < b.lineCount; ++i)
    b.style(textIDsoft, b.lines[i].text, b.lines[i].left, b.lines[i].top, b.lines[i].pointSize);
}

}  // namespace vemo
