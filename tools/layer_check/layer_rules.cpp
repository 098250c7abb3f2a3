#include "layer_rules.h"

#include <fnmatch.h>

#include <algorithm>
#include <fstream>
#include <map>
#include <queue>
#include <sstream>

#include "include_graph.h"

namespace layer_check {

namespace {

// What each folder of src/ may include besides its own files: a whole folder ("sensor"),
// only a folder's hook headers ("calib:hooks", the files named *_hooks.h), the files a
// pattern matches ("ui/controls.h"), or everything ("*"). A folder missing here may include nothing and
// be included by no one: a new folder is placed in the layers before it is used.
const std::map<std::string, std::vector<std::string>> kMayUse = {
    // The run-time layer knows the control list (it resolves constants to widgets).
    {"platform", {"ui/controls.h", "ui/*/controls.def"}},
    {"ui", {"platform"}},
    // The data files' reader: plain C++ for the viewer and the historian, on no panel.
    {"datafile", {"platform/number_text.h"}},
    {"sensor", {"platform", "ui"}},
    // Siblings reach each other only through hook headers.
    {"scope", {"platform", "ui", "sensor", "calib:hooks", "monitor:hooks", "security:hooks", "report:hooks"}},
    {"calib", {"platform", "ui", "sensor", "scope:hooks", "monitor:hooks", "security:hooks", "report:hooks"}},
    {"monitor", {"platform", "ui", "sensor", "scope:hooks", "calib:hooks", "security:hooks", "report:hooks"}},
    {"security", {"platform", "ui", "sensor", "scope:hooks", "calib:hooks", "monitor:hooks", "report:hooks"}},
    // Reports and publishing consume a run: they may read the monitor.
    {"report", {"platform", "ui", "sensor", "monitor", "scope:hooks", "calib:hooks", "security:hooks"}},
    {"publish",
     {"platform", "ui", "sensor", "monitor", "scope:hooks", "calib:hooks", "security:hooks", "report:hooks"}},
    // The viewer of recorded files reads what the monitor writes; nothing below it knows it.
    // It opens the historian's values through the historian's query alone (plain C++ over
    // the database connection), none of the historian's listening.
    {"viewer",
     {"platform", "ui", "sensor", "scope", "calib", "monitor", "security", "datafile", "historian/value_query.h",
      "historian/pg_connection.h"}},
    // The historian is a program without windows: its store, and the data files it imports.
    // It subscribes with the station's MQTT packets, which are plain C++ (no Qt).
    {"historian", {"datafile", "publish/mqtt_packets.h"}},
    // The plant view shows what the stations publish, through the historian's subscriber
    // and message reading (plain C++), judged as the station judges (capability, rules), and
    // opens the viewer on the historian's values.
    {"plant",
     {"platform", "viewer", "monitor/capability.h", "monitor/control_chart.h", "historian/mqtt_subscriber.h",
      "historian/historian_settings.h", "historian/tls_channel.h", "historian/json_fields.h", "historian/station_messages.h",
      "historian/value_store.h", "historian/value_query.h", "historian/pg_connection.h", "datafile",
      "monitor/config/sensor_limit_settings.h"}},
    {"app", {"*"}},
};

// The files that may include the toolkit (Qt): the run-time layer, and the viewer's window
// files, whose charts are Qt Charts. The viewer's reading, statistics, shown range and CSV
// stay plain C++.
const std::vector<std::string> kToolkitFiles = {
    "platform/*",
    "viewer/viewer.*",
    "viewer/*_window.*",
    "viewer/viewer_window_*.cpp",  // the window's parts: its charts, table, exports
    "viewer/*_view.*",
    "viewer/*_dialog.*",
    "viewer/chart_series.*",  // the series both charting windows draw with
    "viewer/chart_legend.*",  // the legend above both windows' charts
    "plant/*_window.*",       // the plant view's window, and opening it
    "plant/plant_view.*",
};

// Declares the panel handles; `// owner: <folder>` before a declaration names the folder
// whose panels follow. Handles before the first owner are shared by all.
const char kPanelHandles[] = "ui/panel_handles.h";

std::string FolderOf(const std::string& path) {
  const std::size_t slash = path.find('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

bool IsHookHeader(const std::string& path) {
  const std::string name = path.substr(path.rfind('/') + 1);
  return name.size() > 8 && name.compare(name.size() - 8, 8, "_hooks.h") == 0;
}

bool Matches(const std::string& pattern, const std::string& path) {
  return fnmatch(pattern.c_str(), path.c_str(), 0) == 0;
}

bool IsToolkitHeader(const Include& inc) {
  return inc.target.empty() && !inc.outside && !inc.computed && !inc.spelled.empty() && inc.spelled[0] == 'Q';
}

bool MayIncludeToolkit(const std::string& path) {
  return std::any_of(kToolkitFiles.begin(), kToolkitFiles.end(),
                     [&](const std::string& p) { return Matches(p, path); });
}

// May a file of `from` include `header`?
bool MayUse(const std::string& from, const std::string& header) {
  const std::string to = FolderOf(header);
  if (!from.empty() && to == from) return true;
  const auto rules = kMayUse.find(from);
  if (rules == kMayUse.end() || to.empty() || !kMayUse.count(to)) return false;
  for (const std::string& rule : rules->second) {
    if (rule == "*" || rule == to) return true;
    if (rule.find('/') != std::string::npos && Matches(rule, header)) return true;
    if (rule == to + ":hooks" && IsHookHeader(header)) return true;
  }
  return false;
}

// May a file of `from` use everything of `owner` (its panels, say)?
bool MayUseWhole(const std::string& from, const std::string& owner) { return MayUse(from, owner + "/*"); }

std::string Chain(const std::map<std::string, std::string>& via, const std::string& start, std::string file) {
  std::vector<std::string> steps;
  for (; file != start; file = via.at(file)) steps.push_back(file);
  std::string text = start;
  for (auto it = steps.rbegin(); it != steps.rend(); ++it) text += " -> " + *it;
  return text;
}

// Every file reachable from start by includes, each with the file that includes it first.
std::map<std::string, std::string> Reach(const SourceTree& tree, const std::string& start) {
  std::map<std::string, std::string> via = {{start, start}};
  std::queue<std::string> todo;
  todo.push(start);
  while (!todo.empty()) {
    const std::string file = todo.front();
    todo.pop();
    const auto it = tree.find(file);
    if (it == tree.end()) continue;
    for (const Include& inc : it->second.includes)
      if (!inc.target.empty() && via.emplace(inc.target, file).second) todo.push(inc.target);
  }
  return via;
}

// Handle name -> owning folder, from the declarations of kPanelHandles.
std::map<std::string, std::string> PanelOwners(const std::filesystem::path& root) {
  std::ifstream in(root / kPanelHandles);
  std::ostringstream text;
  text << in.rdbuf();
  std::map<std::string, std::string> owners;
  std::istringstream lines(text.str());
  std::string line, owner;
  const std::string marker = "// owner: ";
  for (std::string pending; std::getline(lines, line);) {
    const std::size_t m = line.find(marker);
    if (m != std::string::npos) {
      owner = line.substr(m + marker.size());
      owner.erase(owner.find_last_not_of(" /\t\r") + 1);
      continue;
    }
    const std::size_t ext = line.find("extern int ");
    if (ext == std::string::npos || owner.empty()) continue;
    std::istringstream names(line.substr(ext + 11));
    for (std::string name; std::getline(names, name, ',');) {
      name.erase(0, name.find_first_not_of(" \t"));
      name.erase(name.find_last_not_of(" \t;\r") + 1);
      if (!name.empty()) owners[name] = owner;
    }
  }
  return owners;
}

}  // namespace

std::vector<Violation> CheckLayers(const std::filesystem::path& root) {
  const SourceTree tree = ReadTree(root);
  const std::map<std::string, std::string> owners = PanelOwners(root);
  std::vector<Violation> found;
  for (const auto& [file, source] : tree) {
    const std::string folder = FolderOf(file);
    if (!kMayUse.count(folder)) {
      found.push_back({file, "is in no layer: add its folder to the layer table"});
      continue;
    }
    for (const Include& inc : source.includes) {
      if (inc.computed)
        found.push_back({file, "line " + std::to_string(inc.line) + ": an include of a macro (" + inc.spelled +
                                   ") cannot be checked"});
      else if (inc.outside)
        found.push_back(
            {file, "line " + std::to_string(inc.line) + ": includes " + inc.spelled + ", a file outside src/"});
    }
    const std::map<std::string, std::string> via = Reach(tree, file);
    for (const auto& [reached, by] : via) {
      if (reached == file || MayUse(folder, reached)) continue;
      found.push_back({file, "reaches " + reached + ": " + Chain(via, file, reached)});
    }
    // The toolkit, directly or through a header of the system's own (the run-time layer's
    // headers are its doorway and may hold it).
    if (!MayIncludeToolkit(file)) {
      for (const auto& [reached, by] : via) {
        if (reached != file && FolderOf(reached) == "platform") continue;
        const auto it = tree.find(reached);
        if (it == tree.end()) continue;
        for (const Include& inc : it->second.includes)
          if (IsToolkitHeader(inc))
            found.push_back({file, "uses the toolkit (" + inc.spelled +
                                       ") outside platform/ and the "
                                       "viewer's window files: " +
                                       Chain(via, file, reached)});
      }
    }
    if (file.rfind("ui/panel_handles.", 0) == 0) continue;
    for (const std::string& id : source.identifiers) {
      const auto owner = owners.find(id);
      if (owner != owners.end() && folder != owner->second && !MayUseWhole(folder, owner->second))
        found.push_back(
            {file, "uses " + id + ", a panel of " + owner->second + "/: call the owner's function or a hook"});
    }
  }
  return found;
}

}  // namespace layer_check
