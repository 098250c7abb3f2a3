// The callbacks bound at start, by name, and what a panel event runs through them.
#include <QHash>
#include <QString>
#include <deque>
#include <map>
#include <set>
#include <tuple>
#include <vector>

#include "platform/callback_table.h"
#include "platform/dialogs.h"
#include "platform/panel_registry.h"

// One bound name: its rows in table order, and the help that a right click shows in their place.
// The owner is kept so that Check can say who holds a name when another table claims it.
struct BoundCallback {
  std::string name;
  std::string owner;
  std::vector<CallbackRow> rows;
  const HelpRow* help = nullptr;  // into Registry::help
};

namespace {
// The pointers in byName and in BoundCallback::help lead into the two deques, where adding at the
// end leaves existing elements in place; a vector could move them. helpList repeats the help rows
// because BoundHelpRows returns a span, which needs contiguous storage.
struct Registry {
  std::deque<BoundCallback> bound;  // never moves: panels keep pointers to its entries
  QHash<QString, BoundCallback*> byName;
  std::deque<HelpRow> help;
  std::vector<HelpRow> helpList;
};
Registry& R() {
  static Registry r;
  return r;
}

// Every name of one table, each once.
std::set<std::string> NamesOf(const CallbackTable& t) {
  std::set<std::string> names;
  for (const CallbackRow& r : t.rows) names.insert(r.name);
  for (const HelpRow& h : t.help) names.insert(h.name);
  return names;
}

// The duplicates inside one table: a help text given twice, or a row written twice.
std::string DuplicatesWithin(const CallbackTable& t) {
  std::string problems;
  std::set<std::string> help;
  for (const HelpRow& h : t.help)
    if (!help.insert(h.name).second)
      problems += std::string("the help of ") + h.name + " is given twice in the " + t.owner + " table.\n";
  std::set<std::tuple<std::string, int, int>> rows;
  for (const CallbackRow& r : t.rows)
    if (!rows.insert({r.name, r.event, r.item}).second)
      problems += std::string("callback ") + r.name + " has the same row twice in the " + t.owner + " table.\n";
  return problems;
}

// An owner already in the map is not replaced, so a third table claiming a name is reported
// against the first one too. Several rows of one name within a table are no clash, as NamesOf
// gives each name once.
std::string Check(std::span<const CallbackTable> tables, bool againstBound) {
  std::string problems;
  std::map<std::string, std::string> owners;
  if (againstBound)
    for (const BoundCallback& b : R().bound) owners[b.name] = b.owner;
  for (const CallbackTable& t : tables) {
    problems += DuplicatesWithin(t);
    for (const std::string& name : NamesOf(t)) {
      auto [it, fresh] = owners.try_emplace(name, t.owner);
      if (!fresh)
        problems += "callback " + name + " is bound by both the " + it->second + " and the " + t.owner + " table.\n";
    }
  }
  return problems;
}
}  // namespace

std::string CheckCallbackTables(std::span<const CallbackTable> tables) { return Check(tables, false); }

// All checks come before the first change, so a refusal leaves the registry as it was.
std::string RegisterCallbackTables(std::span<const CallbackTable> tables) {
  std::string problems = Check(tables, true);
  if (!problems.empty()) return "The program cannot start: " + problems;
  Registry& r = R();
  for (const CallbackTable& t : tables) {
    // The names go in before the rows and help, whose lookups below would otherwise get null.
    for (const std::string& name : NamesOf(t)) {
      r.bound.push_back({name, t.owner, {}, nullptr});
      r.byName.insert(QString::fromStdString(name), &r.bound.back());
    }
    for (const CallbackRow& row : t.rows) r.byName.value(row.name)->rows.push_back(row);
    for (const HelpRow& h : t.help) {
      r.help.push_back(h);
      r.helpList.push_back(h);
      r.byName.value(h.name)->help = &r.help.back();
    }
  }
  return "";
}

bool IsCallbackRegistered(const std::string& name) { return R().byName.contains(QString::fromStdString(name)); }

const BoundCallback* FindCallback(const QString& name) { return R().byName.value(name, nullptr); }

// Help takes precedence: a right click shows it and runs no row. Otherwise each matching row runs,
// in table order: with rows for items 0 and 12, control 12 runs both and control 7 just the first.
void RunBound(const BoundCallback& cb, const CallbackArgs& args) {
  if (args.event == EVENT_RIGHT_CLICK && cb.help) {
    MessagePopup(cb.help->title, cb.help->text);
    return;
  }
  for (const CallbackRow& row : cb.rows)
    if (row.event == args.event && (row.item == 0 || row.item == args.control)) row.action(args);
}

// Tells beforehand whether RunBound would act on a right click, so both must match rows alike.
bool AnswersRightClick(const BoundCallback* cb, int control) {
  if (!cb) return false;
  if (cb->help) return true;
  for (const CallbackRow& row : cb->rows)
    if (row.event == EVENT_RIGHT_CLICK && (row.item == 0 || row.item == control)) return true;
  return false;
}

// 0 means the name is bound, even when no row matched the event.
int RunCallback(const std::string& name, const CallbackArgs& args) {
  const BoundCallback* cb = FindCallback(QString::fromStdString(name));
  if (!cb) return -1;
  RunBound(*cb, args);
  return 0;
}

int RunMenuItem(const std::string& name, int menuBar, int item, int panel) {
  return RunCallback(name, {panel, item, EVENT_COMMIT, menuBar, 0});
}

std::string CallbackHelpText(const std::string& name) {
  const BoundCallback* cb = FindCallback(QString::fromStdString(name));
  return cb && cb->help ? cb->help->text : "";
}

// The span points into helpList, so a later registration can invalidate it.
std::span<const HelpRow> BoundHelpRows() { return R().helpList; }
