/*
 * Writes a mosquitto configuration into the test's folder and runs the broker on it as a child
 * process. The port is chosen once, at construction, so clients find the broker at the same place
 * after each restart. A secured broker gets its additions to the configuration between
 * construction and the first start.
 */
#include "publish/test_broker.h"

#include "publish/test_certificates.h"
#include "support/free_port.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <pwd.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <sstream>
#include <thread>

namespace {
const char* const kBroker = "/usr/sbin/mosquitto";

}  // namespace

// Makes a real connection and closes it at once, so the listener sees a client that comes and
// goes.
bool TestBroker::Accepts(int port) {
  const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_port = htons(std::uint16_t(port));
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  const bool ok = ::connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
  ::close(fd);
  return ok;
}

int TestBroker::FreePort() { return FreeLoopbackPort(); }

TestBroker::TestBroker(const std::string& dir, const std::string& more) : dir_(dir), port_(FreePort()) {
  std::ofstream conf(dir_ + "/mosquitto.conf");
  // Started as root, the broker would become user "mosquitto", who cannot write our folder.
  const passwd* me = ::getpwuid(::getuid());
  if (me) conf << "user " << me->pw_name << "\n";
  // A limit of 0 means no limit: messages for a subscriber that is away are not cut off at a
  // number. The text in more comes last, so it can open further listeners.
  conf << "listener " << port_ << " 127.0.0.1\n"
       << "allow_anonymous true\n"
       << "persistence true\n"
       << "persistence_location " << dir_ << "/\n"
       << "max_queued_messages 0\n"
       << "log_dest file " << dir_ << "/mosquitto.log\n"
       << more;
}

TestBroker::~TestBroker() { Stop(); }

bool TestBroker::Secure() {
  if (!MakeTestCertificates(dir_) ||
      !ShellIn(dir_, std::string("mosquitto_passwd -c -b passwords ") + kBrokerUser + " '" + kBrokerPassword + "'"))
    return false;
  tlsPort_ = FreePort();
  while (tlsPort_ == port_) tlsPort_ = FreePort();
  // Appends; opening the file in the usual way would erase what the constructor wrote.
  std::ofstream conf(dir_ + "/mosquitto.conf", std::ios::app);
  conf << "password_file " << dir_ << "/passwords\n"
       << "listener " << tlsPort_ << " 127.0.0.1\ncafile " << dir_ << "/ca.pem\ncertfile " << dir_
       << "/loopback.pem\nkeyfile " << dir_ << "/loopback.key\nrequire_certificate true\n";
  return bool(conf);
}

bool TestBroker::Start() {
  // A second call while the child is known does not start another broker.
  if (pid_ > 0) return true;
  pid_ = ::fork();
  if (pid_ == 0) {
    for (int fd = 3; fd < 1024; ++fd) ::close(fd);  // the test's sockets stay the test's
    const std::string conf = dir_ + "/mosquitto.conf";
    ::execl(kBroker, kBroker, "-c", conf.c_str(), static_cast<char*>(nullptr));
    ::_exit(127);
  }
  if (pid_ < 0) return false;
  for (int i = 0; i < 500; ++i) {  // up to 5 s
    if (Accepts(port_)) return true;
    int status = 0;
    // The broker ended by itself, for example over a bad configuration. It is reaped here, and the
    // cleared id allows a new start.
    if (::waitpid(pid_, &status, WNOHANG) == pid_) {
      pid_ = -1;
      return false;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  // After a timeout the id is kept, so Stop can still end the slow child.
  return false;
}

// Mosquitto saves its sessions and retained messages when it ends on SIGTERM. Waiting for the exit
// makes sure the file is written and the port is free before the next Start.
void TestBroker::Stop() {
  if (pid_ <= 0) return;
  ::kill(pid_, SIGTERM);
  int status = 0;
  ::waitpid(pid_, &status, 0);
  pid_ = -1;
}

std::string TestBroker::log() const {
  std::ifstream f(dir_ + "/mosquitto.log");
  std::stringstream s;
  s << f.rdbuf();
  return s.str();
}
