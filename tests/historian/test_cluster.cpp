/*
 * Sets up and runs a private PostgreSQL server for the tests. Start finds the installed binaries,
 * picks the user to run as, makes the folder, runs initdb and then hands over to Serve, which
 * starts the server and waits until it accepts connections. Pause and Resume end and restart the
 * server on the same data and port, so Start must have succeeded before them. Folder, port and
 * process id are the shared state: pid_ above zero means a server to end, a folder_ that is not
 * empty means files to remove.
 */
#include "historian/test_cluster.h"

#include <libpq-fe.h>
#include <pwd.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>
#include <vector>

#include "support/free_port.h"

namespace {
namespace fs = std::filesystem;
constexpr const char* kUser = "vemo-pgtest";

// The newest server installed: /usr/lib/postgresql/<version>/bin.
std::string ServerBin() {
  std::string best;
  int bestVersion = 0;
  // With an error code a missing folder gives an empty loop instead of an exception, and the
  // caller gets "".
  std::error_code ec;
  for (const auto& e : fs::directory_iterator("/usr/lib/postgresql", ec)) {
    // Versions are compared as numbers, since as text 9 would come after 16. A name that is no
    // number gives 0 and is passed over.
    const int v = std::atoi(e.path().filename().c_str());
    if (v > bestVersion && fs::exists(e.path() / "bin" / "postgres")) {
      bestVersion = v;
      best = (e.path() / "bin").string();
    }
  }
  return best;
}

std::string Tail(const std::string& path) {
  std::ifstream in(path);
  std::stringstream s;
  s << in.rdbuf();
  const std::string text = s.str();
  return text.size() > 1500 ? text.substr(text.size() - 1500) : text;
}

// Runs argv as uid/gid (when running as root) with its output to `log`; the child dies with
// the test program.
pid_t Spawn(const std::vector<std::string>& argv, uid_t uid, gid_t gid, const std::string& dir,
            const std::string& log) {
  // From here the child may use nothing but its own copies, and it leaves through _exit so that
  // the test program's exit handlers do not run twice. The death signal is tied to the thread that
  // forks, so that thread has to live as long as the server is needed.
  const pid_t pid = ::fork();
  if (pid != 0) return pid;
  // The group goes first: once the user is changed, the right to change the group is gone.
  if (::geteuid() == 0 && (::setgid(gid) != 0 || ::setuid(uid) != 0)) ::_exit(126);
  ::prctl(PR_SET_PDEATHSIG, SIGQUIT);  // after the change of user, which clears it
  if (::chdir(dir.c_str()) != 0) ::_exit(126);
  // Otherwise the server would keep the test program's open files and sockets alive.
  for (int fd = 3; fd < 1024; ++fd) ::close(fd);
  // Opened for appending, so the log of a resumed server follows that of the first.
  if (std::freopen(log.c_str(), "a", stdout)) ::dup2(::fileno(stdout), 2);
  std::vector<char*> args;
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  ::execv(args[0], args.data());
  ::_exit(127);
}
}  // namespace

int TestCluster::FreePort() { return FreeLoopbackPort(); }

std::string TestCluster::Start(bool durable) {
  const std::string bin = ServerBin();
  if (bin.empty()) return "no PostgreSQL server under /usr/lib/postgresql (apt-get install postgresql)";
  if (::geteuid() == 0) {
    if (!::getpwnam(kUser) && std::system((std::string("useradd --system --no-create-home --home-dir /nonexistent "
                                                       "--shell /usr/sbin/nologin ") +
                                           kUser + " >/dev/null 2>&1")
                                              .c_str()) != 0)
      return std::string("the user ") + kUser + " cannot be made";
    const passwd* pw = ::getpwnam(kUser);
    if (!pw) return std::string("no user ") + kUser;
    uid_ = pw->pw_uid;
    gid_ = pw->pw_gid;
  } else {
    uid_ = ::geteuid();
    gid_ = ::getegid();
  }
  // mkdtemp writes the chosen name over the X's, so it needs a string it can change.
  std::string temp = (fs::temp_directory_path() / "vemo-pgtest-XXXXXX").string();
  if (!::mkdtemp(temp.data())) return "no temporary folder";
  // Set once the folder exists, so that Stop has nothing to remove when Start fails earlier.
  folder_ = temp;
  if (::chown(folder_.c_str(), uid_, gid_) != 0) return "the temporary folder cannot be given to " + std::string(kUser);
  const std::string data = folder_ + "/data", log = folder_ + "/server.log";

  const pid_t init = Spawn({bin + "/initdb", "-D", data, "-U", "postgres", "-A", "trust", "-E", "UTF8", "--locale=C",
                            "--no-sync", "--no-instructions"},
                           uid_, gid_, folder_, folder_ + "/initdb.log");
  int status = 0;
  ::waitpid(init, &status, 0);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return "initdb failed:\n" + Tail(folder_ + "/initdb.log");

  // Chosen once and kept, so that connection strings given out before a Pause hold after Resume.
  port_ = FreePort();
  bin_ = bin;
  durable_ = durable;
  return Serve();
}

std::string TestCluster::Serve() {
  const std::string bin = bin_, data = folder_ + "/data", log = folder_ + "/server.log";
  int status = 0;
  std::vector<std::string> argv = {bin + "/postgres",
                                   "-D",
                                   data,
                                   "-p",
                                   std::to_string(port_),
                                   "-k",
                                   folder_,
                                   "-c",
                                   "listen_addresses=127.0.0.1",
                                   "-c",
                                   "max_connections=40"};
  if (!durable_)
    for (const char* setting : {"fsync=off", "synchronous_commit=off", "full_page_writes=off"})
      argv.insert(argv.end(), {"-c", setting});
  pid_ = Spawn(argv, uid_, gid_, folder_, log);
  const std::string conninfo = Conninfo("postgres");
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  // A server that is still starting up refuses connections, and PQping reports that as something
  // other than OK, so the wait goes on.
  while (PQping(conninfo.c_str()) != PQPING_OK) {
    if (::waitpid(pid_, &status, WNOHANG) == pid_ || std::chrono::steady_clock::now() > until) {
      pid_ = -1;
      return "the server did not start:\n" + Tail(log);
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return "";
}

void TestCluster::Pause() { EndServer(); }

std::string TestCluster::Resume() { return pid_ > 0 ? "" : Serve(); }

void TestCluster::Stop() {
  EndServer();
  if (!folder_.empty()) {
    std::error_code ec;
    fs::remove_all(folder_, ec);
    folder_.clear();
  }
}

void TestCluster::EndServer() {
  if (pid_ > 0) {
    ::kill(pid_, SIGINT);  // fast shutdown: sessions are ended
    int status;
    // Up to 500 waits of 20 ms, 10 seconds in all. Once waitpid has collected the child, the next
    // call returns -1 and not 0, so the kill below is left out.
    for (int i = 0; i < 500 && ::waitpid(pid_, &status, WNOHANG) != pid_; ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    if (::waitpid(pid_, &status, WNOHANG) == 0) {
      ::kill(pid_, SIGKILL);
      ::waitpid(pid_, &status, 0);
    }
    pid_ = -1;
  }
}

std::string TestCluster::Conninfo(const std::string& database) const {
  // A host that begins with a slash is a socket folder to libpq; the port is still needed, as it
  // is part of the socket's file name.
  return "host=" + folder_ + " port=" + std::to_string(port_) + " user=postgres dbname=" + database;
}

std::string TestCluster::CreateDatabase(const std::string& name) const {
  PGconn* c = PQconnectdb(Conninfo("postgres").c_str());
  // The name stands unquoted in the statement, so it has to be a plain lower-case identifier:
  // capitals would be folded and no longer match the dbname that Conninfo passes.
  PGresult* r = PQexec(c, ("CREATE DATABASE " + name).c_str());
  // The message belongs to the connection and must be copied before PQfinish. A failed connection
  // ends up here too, since its result does not have the status of a completed command.
  std::string why = PQresultStatus(r) == PGRES_COMMAND_OK ? "" : PQerrorMessage(c);
  PQclear(r);
  PQfinish(c);
  return why;
}
