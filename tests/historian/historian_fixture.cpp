#include "historian/historian_fixture.h"

#include <libpq-fe.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <vector>

namespace {
TestCluster cluster;
std::string clusterError;
std::vector<std::filesystem::path> folders;  // the tests' files, removed at the end

class ClusterEnvironment : public ::testing::Environment {
 public:
  void SetUp() override { clusterError = cluster.Start(); }
  void TearDown() override {
    cluster.Stop();
    std::error_code ec;
    for (const auto& f : folders) std::filesystem::remove_all(f, ec);
  }
};
const auto* const kEnvironment = ::testing::AddGlobalTestEnvironment(new ClusterEnvironment);

std::filesystem::path TestFolder() {
  const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
  auto folder = std::filesystem::temp_directory_path() /
                ("vemo-historian-test-" + std::to_string(::getpid()) + "-" + info->name());
  if (std::filesystem::create_directories(folder)) folders.push_back(folder);
  return folder;
}
}  // namespace

TestCluster& Cluster() { return cluster; }

std::string TestFolderPath() { return TestFolder().string(); }

std::string NewTestDatabase(const std::string& prefix) {
  if (!cluster.running()) {
    ADD_FAILURE() << "no cluster: " << clusterError;
    return "";
  }
  static int databases = 0;
  const std::string name = prefix + "_" + std::to_string(++databases);
  if (std::string why = cluster.CreateDatabase(name); !why.empty()) {
    ADD_FAILURE() << why;
    return "";
  }
  return cluster.Conninfo(name);
}

void HistorianTest::SetUp() {
  conninfo_ = NewTestDatabase("test");
  ASSERT_FALSE(conninfo_.empty());
}

std::string HistorianTest::Query(const std::string& sql) const {
  PGconn* c = PQconnectdb(conninfo_.c_str());
  PGresult* r = PQexec(c, sql.c_str());
  std::string value;
  if (PQresultStatus(r) == PGRES_TUPLES_OK && PQntuples(r) > 0)
    value = PQgetvalue(r, 0, 0);
  else if (PQresultStatus(r) != PGRES_TUPLES_OK)
    ADD_FAILURE() << sql << ": " << PQerrorMessage(c);
  PQclear(r);
  PQfinish(c);
  return value;
}

std::string WriteTestFile(const std::string& name, const std::string& bytes, unsigned mode) {
  const std::string path = (TestFolder() / name).string();
  std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
  ::chmod(path.c_str(), mode);
  return path;
}

ProgramRun RunHistorian(const std::string& arguments) {
  const std::string program = std::filesystem::read_symlink("/proc/self/exe").parent_path() / "vemo-historian";
  const std::string command = "TZ=Europe/Berlin " + program + " " + arguments + " 2>&1";
  ProgramRun run;
  std::FILE* p = ::popen(command.c_str(), "r");
  char buffer[4096];
  for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, p)) > 0;) run.output.append(buffer, n);
  const int status = ::pclose(p);
  run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return run;
}
