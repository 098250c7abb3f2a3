// What a power cut may cost, measured on the program's own system calls (strace): each data
// file is synced within a second of every write and before it is closed, and a settings
// file renamed into place is followed by a sync of its folder.
#include <signal.h>

#include <QStandardPaths>
#include <QThread>
#include <map>
#include <regex>
#include <sstream>

#include "process/station_process.h"

namespace {

struct Call {
  double time;
  std::string name, path;
};

// "1234 1700000000.123456 write(7</st/data/a.dat>, ..." and the like; a call cut by another
// thread's ("<unfinished ...>") counts from its start.
std::vector<Call> TracedCalls(const std::string& trace) {
  static const std::regex line(R"(^\d+\s+(\d+\.\d+)\s+(\w+)\((?:-?\d+<([^>]*)>)?)");
  std::vector<Call> calls;
  std::istringstream in(trace);
  for (std::string l; std::getline(in, l);) {
    std::smatch m;
    if (std::regex_search(l, m, line)) calls.push_back({std::stod(m[1]), m[2], m[3]});
  }
  return calls;
}

bool IsDataFile(const std::string& path) { return path.size() > 4 && path.substr(path.size() - 4) == ".dat"; }

class StationDurability : public StationProcess {};

TEST_F(StationDurability, EveryWriteIsSyncedWithinASecondAndEveryRenameSyncsItsFolder) {
  const QString strace = QStandardPaths::findExecutable("strace");
  if (strace.isEmpty()) GTEST_SKIP() << "strace is not installed";
  ASSERT_TRUE(
      StartSimulator({"--rate", "50", "--noise", "0", "--tcp", "0", "--pty", QString::fromStdString(lineSensorPty())}));
  WriteStation();
  const std::string tracePath = station() + "/../" + "durability-trace.txt";
  StartProgram({strace, "-f", "-ttt", "-y", "-e", "trace=write,fdatasync,fsync,rename,renameat,renameat2", "-o",
                QString::fromStdString(tracePath)});
  ASSERT_TRUE(AwaitLines(100, 30)) << ProgramErrors();
  QThread::msleep(2500);
  ASSERT_TRUE(EndWith(SIGTERM, 10));
  EXPECT_EQ(program_.exitCode(), 0) << ProgramErrors();
  const std::vector<Call> calls = TracedCalls(FileText(tracePath));
  std::remove(tracePath.c_str());

  std::map<std::string, std::vector<double>> writes, syncs;
  for (const Call& c : calls) {
    if (!IsDataFile(c.path)) continue;
    if (c.name == "write") writes[c.path].push_back(c.time);
    if (c.name == "fdatasync" || c.name == "fsync") syncs[c.path].push_back(c.time);
  }
  std::string written;
  for (const auto& [file, times] : writes) written += "\n  " + file + ": " + std::to_string(times.size()) + " writes";
  ASSERT_EQ(writes.size(), 2u) << "the two data files' writes" << written;
  for (const auto& [file, times] : writes) {
    EXPECT_GT(times.size(), 100u) << file;
    const std::vector<double>& synced = syncs[file];
    ASSERT_FALSE(synced.empty()) << file << " never synced";
    // Never per line: far fewer syncs than writes.
    EXPECT_LT(synced.size() * 5, times.size()) << file;
    long late = 0;
    for (double w : times) {
      const auto next = std::lower_bound(synced.begin(), synced.end(), w);
      if (next == synced.end() || *next - w > 1.0) ++late;
    }
    EXPECT_EQ(late, 0) << file << ": writes not synced within 1 s";
  }
  // Each rename is followed by a sync of a folder (the one it renamed in).
  long renames = 0;
  for (std::size_t i = 0; i < calls.size(); ++i) {
    if (calls[i].name.rfind("rename", 0) != 0) continue;
    ++renames;
    bool folderSynced = false;
    for (std::size_t j = i + 1; j < calls.size() && !folderSynced; ++j)
      folderSynced = calls[j].name == "fsync" && !IsDataFile(calls[j].path) &&
                     calls[j].path.find('.', calls[j].path.rfind('/')) == std::string::npos;
    EXPECT_TRUE(folderSynced) << "rename number " << renames << " without a folder sync after it";
  }
  EXPECT_GT(renames, 0) << "the run's marker is written whole at its start";
}

}  // namespace
