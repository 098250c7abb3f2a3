#include "app/branding.h"

#include <string>

#include "ui/panel_handles.h"
#include "platform/files.h"
#include "platform/ui_runtime.h"
#include "ui/controls.h"

namespace vemo {

namespace {
using InfoTextFn = void (*)(int, const char*, int, int, int);

struct TextLine {
  const char* text;
  int left, top, pointSize;
};
struct Branding {
  int background;
  int logoTop, logoLeft;
  const char* logoFile;  // nullptr = no picture
  InfoTextFn style;
  TextLine lines[4];
  int lineCount;
};

// Entry 0 is the neutral branding; partner brandings are added here with their logo
// files and lines when a partner edition is built.
const Branding kBrandings[] = {
    {VAL_WHITE, 5, 800, nullptr, ShowInfoText2, {{"VEMO-Scope V4.3", 280, 20, 22}}, 1},
};
constexpr int kBrandingSlots = 12;
int textIDsoft = 0;

void NewInfoText(const char* text, int left, int top, int pointSize, int textColour, int background) {
  const int id = NewCtrlTextMsg(parapanel, "", top, left);
  SetCtrlAttribute(parapanel, id, ATTR_TEXT_POINT_SIZE, pointSize);
  SetCtrlAttribute(parapanel, id, ATTR_TEXT_BGCOLOR, background);
  SetCtrlAttribute(parapanel, id, ATTR_TEXT_COLOR, textColour);
  SetCtrlVal(parapanel, id, text);
}
}  // namespace

void ShowInfoText1(int, const char* text, int left, int top, int pointSize) {
  NewInfoText(text, left, top, pointSize, 0x808080, VAL_WHITE);
}
void ShowInfoText2(int, const char* text, int left, int top, int pointSize) {
  NewInfoText(text, left, top, pointSize, VAL_BLACK, VAL_WHITE);
}
void ShowInfoText3(int, const char* text, int left, int top, int pointSize) {
  NewInfoText(text, left, top, pointSize, VAL_WHITE, VAL_TRANSPARENT);
}

void ShowLogo(int index) {
  if (index < 0 || index >= kBrandingSlots) return;
  if (index >= int(sizeof kBrandings / sizeof kBrandings[0])) return;
  const Branding& b = kBrandings[index];
  SetCtrlAttribute(parapanel, PARAPANEL_LOGOBG, ATTR_FRAME_COLOR, b.background);
  SetCtrlAttribute(parapanel, PARAPANEL_LOGO, ATTR_TOP, b.logoTop);
  SetCtrlAttribute(parapanel, PARAPANEL_LOGO, ATTR_LEFT, b.logoLeft);
  if (b.logoFile) LoadPictureFile(parapanel, PARAPANEL_LOGO, MakePathname(proj_dir, b.logoFile).c_str());
  for (int i = 0; i < b.lineCount; ++i)
    b.style(textIDsoft, b.lines[i].text, b.lines[i].left, b.lines[i].top, b.lines[i].pointSize);
}

}  // namespace vemo
