// Settings files are saved whole or not at all: on a full disk and under a file-size limit
// every writer fails, keeps the old file byte for byte, leaves no temporary file and the
// program runs on.
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <QDir>

#include <functional>

#include "config/config_support.h"
#include "config/disk_full.h"
#include "monitor/config/config_file.h"
#include "platform/files.h"
#include "platform/whole_file.h"
#include "publish/publish_settings.h"
#include "security/password_file.h"
#include "sensor/ip_history.h"
#include "support/app_fixture.h"
#include "ui/controls.h"
#include "ui/panel_handles.h"

namespace {

using namespace vemo;
using config_test::FileBytes;
using config_test::WriteBytes;

struct Writer {
  const char* name;
  const char* file;
  std::function<bool(const std::string& path)> save;  // true when it says it saved
};

std::vector<Writer> Writers() {
  return {
      {"configuration", "config.cfg",
       [](const std::string& p) {
         file_name = p;
         return SaveConfigurationFileToDisk() == 1;
       }},
      {"parameter file", "Parameter.ini",
       [](const std::string& p) { return ArrayToFile(p, std::vector<double>(140, 65535), 5, 0, 1) == 0; }},
      {"calibration grid", "calib.cfg",
       [](const std::string& p) { return ArrayToFile(p, std::vector<double>(48, 1999.9), 10, 1, 2) == 0; }},
      {"password file", "pwprt.zip", [](const std::string& p) { return WritePasswordFile(p, "NewOne", "1") == 0; }},
      {"publish settings", "Publish.ini",
       [](const std::string& p) { return SavePublishSettings(p, PublishSettings{}).empty(); }},
      {"address history", "IPComboBox.ini",
       [](const std::string& p) {
         UpdateIpHistory(interfacepanel, INTERFACEPANEL_IPADDRESS, "10.0.0.9");
         std::string bytes = FileBytes(p);
         return bytes.compare(0, 8, "10.0.0.9") == 0;
       }},
  };
}

class WholeFile : public AppFixture {
 protected:
  // The folder's entries other than the writer's file and the program's own.
  std::vector<std::string> Strays(const std::string& file) {
    std::vector<std::string> out;
    for (const QString& e : QDir(QString::fromStdString(projDir())).entryList(QDir::Files | QDir::Hidden))
      if (e.endsWith(".tmp") || e.contains("." + QString::fromStdString(file) + ".")) out.push_back(e.toStdString());
    return out;
  }
};

const std::string kOld = std::string(200, 'x') + "\r\nthe old settings\r\n";

TEST_F(WholeFile, AFullDiskKeepsTheOldFileOfEveryWriter) {
  for (const Writer& w : Writers()) {
    SCOPED_TRACE(w.name);
    const std::string target = path(w.file);
    ASSERT_TRUE(WriteBytes(target, kOld));
    {
      config_test::DiskFull full(64);  // the new file cannot grow beyond 64 bytes
      EXPECT_FALSE(w.save(target));
    }
    EXPECT_EQ(FileBytes(target), kOld);
    EXPECT_TRUE(Strays(w.file).empty());
    // With room again the same writer replaces the file.
    EXPECT_TRUE(w.save(target));
    EXPECT_NE(FileBytes(target), kOld);
    EXPECT_TRUE(Strays(w.file).empty());
  }
}

TEST_F(WholeFile, AFileSizeLimitMakesTheSaveFailInsteadOfEndingTheProgram) {
  // A child with the limit and the signal's default action, as a program started under
  // "ulimit -f" has it; the save must fail and the child exit normally.
  const std::string target = path("limited.cfg");
  ASSERT_TRUE(WriteBytes(target, kOld));
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    signal(SIGXFSZ, SIG_DFL);
    rlimit small{64, 64};
    setrlimit(RLIMIT_FSIZE, &small);
    _exit(WriteWholeFile(target, std::string(4096, 'n')) == -1 ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_FALSE(WIFSIGNALED(status)) << "ended by signal " << WTERMSIG(status);
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_EQ(FileBytes(target), kOld);
  EXPECT_TRUE(Strays("limited.cfg").empty());
}

TEST_F(WholeFile, ADeviceThatRefusesWritesIsNoFileToReplace) {
  // /dev/full fails every write; it is no regular file, so it is left alone at once.
  EXPECT_EQ(WriteWholeFile("/dev/full", "settings"), -1);
  const std::string folder = path("sub");
  ASSERT_TRUE(QDir().mkpath(QString::fromStdString(folder)));
  EXPECT_EQ(WriteWholeFile(folder, "settings"), -1);  // a folder in the file's place
  EXPECT_TRUE(QDir(QString::fromStdString(folder)).exists());
}

}  // namespace
