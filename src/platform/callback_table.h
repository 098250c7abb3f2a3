// How a subsystem wires the callbacks its panel files name: one table of rows (callback
// name, event, action) and one of help texts, handed over at start. A name belongs to one
// table only; the run-time refuses a second binding instead of letting one of them win.
#pragma once

#include <span>
#include <string>
#include <type_traits>

// What an action is told. A control: its panel and constant, the event and its data (a
// table's row and column). A panel: the panel and the event, control 0. A menu item:
// the panel of the menu bar, the item's constant as control, EVENT_COMMIT, the bar's handle
// as data1.
struct CallbackArgs {
  int panel = 0;
  int control = 0;
  int event = 0;
  int data1 = 0;
  int data2 = 0;
};

// A function without arguments, one taking CallbackArgs, or nothing (the event is taken and
// ignored: a panel that must not close, a field read only when something else runs).
class CallbackAction {
 public:
  constexpr CallbackAction(std::nullptr_t) {}
  template <class F>
  constexpr CallbackAction(F f) {
    if constexpr (std::is_invocable_v<F, const CallbackArgs&>)
      withArgs_ = +f;
    else
      plain_ = +f;
  }
  void operator()(const CallbackArgs& args) const {
    if (withArgs_)
      withArgs_(args);
    else if (plain_)
      plain_();
  }

 private:
  void (*plain_)() = nullptr;
  void (*withArgs_)(const CallbackArgs&) = nullptr;
};

// One thing a callback does. Several rows may share a name (a chart's click and double
// click); a menu's rows say which item they act on (0: every item).
struct CallbackRow {
  const char* name;
  int event;
  CallbackAction action;
  int item = 0;
};

// The right-click help of a callback. A name with help and no row is bound for its help.
struct HelpRow {
  const char* name;
  const char* text;
  const char* title = "INFO!";
};

struct CallbackTable {
  const char* owner;  // named in the refusal of a duplicate
  std::span<const CallbackRow> rows;
  std::span<const HelpRow> help;
};

// Binds every name of the tables, before the panels load. Returns "" or, refusing the
// whole set, what is bound twice and by whom.
std::string RegisterCallbackTables(std::span<const CallbackTable> tables);
// The same check alone, without binding anything.
std::string CheckCallbackTables(std::span<const CallbackTable> tables);
bool IsCallbackRegistered(const std::string& name);

// Runs what a bound callback does for an event, as a panel would (a right click on a name
// with help shows the help). Returns -1 for an unknown name.
int RunCallback(const std::string& name, const CallbackArgs& args);
// A menu item chosen, as the menu bar would.
int RunMenuItem(const std::string& name, int menuBar, int item, int panel);
// The help text bound to a name; empty when it has none.
std::string CallbackHelpText(const std::string& name);
// Every help row bound, for checks that each is reachable.
std::span<const HelpRow> BoundHelpRows();
