/*
 * Keeps one table row per control constant and finds rows by id or by name.
 */
#include "ui/controls.h"

#include <cstring>

namespace {
// The rows come from the same lists in the same include order as the CtrlId enum, so an id is its
// row's index; row 0 belongs to CTRL_NONE.
const CtrlInfo kInfo[] = {
    {"", "", CtrlKind::Decoration},
#define CTRL(name, panel, kind) {#name, #panel, CtrlKind::kind},
#define MENU(name) {#name, "", CtrlKind::Menu},
#define ITEM(name) {#name, "", CtrlKind::MenuItem},
#include "ui/VemoMonitoringConfV43/controls.def"
#include "ui/VemoMonitoringPWCtrlV43/controls.def"
#include "ui/VemoMonitoringToolsV43/controls.def"
#include "ui/VemoMonitoringV43/controls.def"
#undef CTRL
#undef MENU
#undef ITEM
};
static_assert(sizeof(kInfo) / sizeof(kInfo[0]) == CTRL_COUNT);
}  // namespace

const CtrlInfo* CtrlInfoOf(int id) {
  if (id <= CTRL_NONE || id >= CTRL_COUNT) return nullptr;
  return &kInfo[id];
}

int CtrlIdOf(const char* name) {
  for (int id = 1; id < CTRL_COUNT; ++id)
    if (std::strcmp(kInfo[id].name, name) == 0) return id;
  return CTRL_NONE;
}
