/*
 * Runs one RabbitMQ node as a child process and shares it among all tests that ask for it. The
 * first request makes a folder with certificates and configuration, starts a port mapper and then
 * the node, and polls until both MQTT ports answer. Tests then interrupt the service through the
 * node's own command-line tools, so the process keeps running between stop and start. At program
 * exit the node, the port mapper and the folder go, in this order.
 */
#include "publish/rabbit_broker.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <thread>
#include <vector>

#include "publish/test_broker.h"
#include "publish/test_certificates.h"

namespace {
const char* const kBin = "/usr/lib/rabbitmq/bin/";
constexpr int kStartSeconds = 60;  // a cold node takes 5 to 15 s; a loaded CI machine more

// Ports that nothing listens on, all different.
std::vector<int> FreePorts(int n) {
  // A free port is not reserved by being found, so two calls may return the same one; repeats are
  // drawn again.
  std::vector<int> ports;
  while (int(ports.size()) < n) {
    const int p = TestBroker::FreePort();
    bool taken = false;
    for (int q : ports) taken = taken || q == p;
    if (!taken) ports.push_back(p);
  }
  return ports;
}

// A child that dies with the test program, whatever ends it, with the environment's
// variables env added.
pid_t Spawn(const std::vector<std::string>& argv, const std::vector<std::string>& env, const std::string& out) {
  // The parent returns at once with the child's id, or with -1 when the fork failed; everything
  // below runs in the child.
  const pid_t pid = ::fork();
  if (pid != 0) return pid;
  ::prctl(PR_SET_PDEATHSIG, SIGKILL);
  // putenv keeps the pointer and copies nothing. The strings live in env, which lasts until execv
  // takes over the environment.
  for (const std::string& e : env) ::putenv(const_cast<char*>(e.c_str()));
  // The child must not inherit the test's sockets, or connections would stay open after the test
  // has closed them.
  for (int fd = 3; fd < 1024; ++fd) ::close(fd);
  std::FILE* log = std::freopen(out.c_str(), "a", stdout);
  if (log) ::dup2(::fileno(stdout), 2);
  // execv wants an array of pointers that ends with a null; the texts themselves stay in argv.
  std::vector<char*> args;
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  ::execv(args[0], args.data());
  ::_exit(127);
}

// Asks politely for up to 5 s (200 times 25 ms) and then kills. The id becomes -1 once the child
// is reaped, so a second call does nothing and cannot hit a process that got the same number
// later.
void EndChild(pid_t* pid) {
  if (*pid <= 0) return;
  ::kill(*pid, SIGTERM);
  for (int i = 0; i < 200; ++i) {  // a node shuts down in a second or two
    if (::waitpid(*pid, nullptr, WNOHANG) == *pid) {
      *pid = -1;
      return;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(25));
  }
  ::kill(*pid, SIGKILL);
  ::waitpid(*pid, nullptr, 0);
  *pid = -1;
}
}  // namespace

RabbitBroker* RabbitBroker::Shared(std::string* why) {
  static RabbitBroker* node = nullptr;
  static std::string failure;
  static bool tried = false;
  // Only the first call tries. After a failure, later calls give the stored reason at once and do
  // not wait out the start time again.
  if (!tried) {
    tried = true;
    auto* n = new RabbitBroker;
    if (n->Launch(&failure)) {
      node = n;
      // The node is never deleted, so the pointer is still valid when the exit handler runs.
      std::atexit([] { node->End(); });
    } else {
      // A launch can fail halfway, with processes running and a folder made; End clears whatever
      // there is.
      n->End();
    }
  }
  if (!node && why) *why = failure;
  return node;
}

bool RabbitBroker::Launch(std::string* why) {
  // mkdtemp writes the final name over the X's, so this has to be a writable array.
  char folder[] = "/tmp/vemo-rabbitmq-XXXXXX";
  if (!::mkdtemp(folder)) {
    *why = "no folder for RabbitMQ";
    return false;
  }
  // Stored before the next step can fail, so that End finds the folder to remove.
  dir_ = folder;
  if (!MakeTestCertificates(dir_)) {
    *why = "openssl could not make the certificates";
    return false;
  }
  const std::vector<int> ports = FreePorts(4);
  port_ = ports[0], tlsPort_ = ports[1], epmdPort_ = ports[2], distPort_ = ports[3];
  // The process id keeps test programs that run side by side from using the same node name.
  node_ = "vemo-test-" + std::to_string(::getpid()) + "@localhost";
  std::ofstream(dir_ + "/enabled_plugins") << "[rabbitmq_mqtt].\n";
  std::ofstream conf(dir_ + "/rabbitmq.conf");
  conf << "listeners.tcp = none\n"  // no AMQP: only MQTT is tested
       << "mqtt.listeners.tcp.default = 127.0.0.1:" << port_ << "\n"
       << "mqtt.listeners.ssl.default = 127.0.0.1:" << tlsPort_ << "\n"
       << "ssl_options.cacertfile = " << dir_ << "/ca.pem\n"
       << "ssl_options.certfile = " << dir_ << "/loopback.pem\n"
       << "ssl_options.keyfile = " << dir_ << "/loopback.key\n"
       << "ssl_options.verify = verify_peer\n"
       << "ssl_options.fail_if_no_peer_cert = true\n"
       << "default_user = " << kBrokerUser << "\ndefault_pass = " << kBrokerPassword << "\n"
       << "loopback_users = none\n"
       << "mqtt.allow_anonymous = true\n"  // clients without a log-in act as the user
       << "mqtt.default_user = " << kBrokerUser << "\nmqtt.default_pass = " << kBrokerPassword << "\n"
       << "log.console = false\nlog.file.level = warning\n";
  // The file must be complete on disk before the node reads it.
  conf.close();
  // Control passes the same variables to the tools, which need them to find this node through its
  // own port mapper.
  env_ = {
      "HOME=" + dir_,
      "RABBITMQ_NODENAME=" + node_,
      "RABBITMQ_CONFIG_FILE=" + dir_ + "/rabbitmq.conf",
      "RABBITMQ_ENABLED_PLUGINS_FILE=" + dir_ + "/enabled_plugins",
      "RABBITMQ_MNESIA_BASE=" + dir_ + "/mnesia",
      "RABBITMQ_LOG_BASE=" + dir_ + "/log",
      "RABBITMQ_DIST_PORT=" + std::to_string(distPort_),
      "ERL_EPMD_PORT=" + std::to_string(epmdPort_),
      "RUNNING_UNDER_SYSTEMD=1",  // the script replaces itself by the node: one process to end
  };
  // A port mapper of our own, in the foreground, so that it ends with the node.
  epmd_ = Spawn({"/usr/bin/epmd", "-port", std::to_string(epmdPort_)}, env_, dir_ + "/epmd.log");
  // The node registers with the port mapper, so that gets up to 2 s to answer first.
  for (int i = 0; i < 200 && !TestBroker::Accepts(epmdPort_); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  node_pid_ = Spawn({std::string(kBin) + "rabbitmq-server"}, env_, dir_ + "/node.log");
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(kStartSeconds);
  while (std::chrono::steady_clock::now() < until) {
    if (TestBroker::Accepts(port_) && TestBroker::Accepts(tlsPort_)) return true;
    // A node that ended early is reported at once instead of after the full time. This call has
    // reaped it, so the id is cleared and End leaves it alone.
    if (::waitpid(node_pid_, nullptr, WNOHANG) == node_pid_) {
      node_pid_ = -1;
      *why = "RabbitMQ ended at start: " + log();
      return false;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  *why = "RabbitMQ did not take connections within " + std::to_string(kStartSeconds) + " s: " + log();
  return false;
}

// The folder goes last, since both processes write their logs into it.
void RabbitBroker::End() {
  EndChild(&node_pid_);
  EndChild(&epmd_);
  if (!dir_.empty()) ShellIn("/tmp", "rm -rf '" + dir_ + "'");
}

// Each variable is put in single quotes for the shell, so none may contain one itself. True only
// when the tool exits with 0.
bool RabbitBroker::Control(const char* tool, const char* command) {
  std::string cmd = "env";
  for (const std::string& e : env_) cmd += " '" + e + "'";
  cmd += std::string(" ") + kBin + tool + " -n " + node_ + " " + command + " >>'" + dir_ + "/control.log' 2>&1";
  return std::system(cmd.c_str()) == 0;
}

void RabbitBroker::Stop() {
  if (stopped_) return;
  // When draining fails the flag stays false, because the node is still in service.
  stopped_ = Control("rabbitmq-upgrade", "drain");
}

bool RabbitBroker::Start() {
  // If reviving fails the flag stays set, the loop is skipped and the result is false. Without an
  // earlier Stop, only the port is checked. The wait is at most 2 s.
  if (stopped_ && Control("rabbitmq-upgrade", "revive")) stopped_ = false;
  for (int i = 0; i < 200 && !stopped_; ++i) {
    if (TestBroker::Accepts(port_)) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return false;
}

std::string RabbitBroker::log() const {
  std::stringstream s;
  for (const char* f : {"/node.log", "/control.log"}) s << std::ifstream(dir_ + f).rdbuf();
  return s.str();
}
