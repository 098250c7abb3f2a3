// Control, menu and menu-item constants of all panels, from the bundles' controls.def lists.
#pragma once

enum class CtrlKind {
  // clang-format off
  Numeric, Slide, Ring, Toggle, Command, String, ComboString, Text, Lamp,
  Table, StripChart, Graph, Bar, Picture, Decoration, Menu, MenuItem
  // clang-format on
};

enum CtrlId : int {
  CTRL_NONE = 0,
#define CTRL(name, panel, kind) name,
#define MENU(name) name,
#define ITEM(name) name,
#include "ui/VemoMonitoringConfV43/controls.def"
#include "ui/VemoMonitoringPWCtrlV43/controls.def"
#include "ui/VemoMonitoringToolsV43/controls.def"
#include "ui/VemoMonitoringV43/controls.def"
#undef CTRL
#undef MENU
#undef ITEM
  CTRL_COUNT
};

struct CtrlInfo {
  const char* name;   // object name in the .ui file
  const char* panel;  // object name of the panel's top widget ("" for menus)
  CtrlKind kind;
};

// nullptr for ids outside the list.
const CtrlInfo* CtrlInfoOf(int id);
// CTRL_NONE when the name is not a constant.
int CtrlIdOf(const char* name);
