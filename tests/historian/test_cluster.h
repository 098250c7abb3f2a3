// A PostgreSQL cluster of a test's own: made in a temporary folder with initdb, its server
// on a free loopback port and a socket in that folder, run as a user of its own (the
// server refuses root), ended with the test program.
#pragma once

#include <sys/types.h>

#include <string>

class TestCluster {
 public:
  ~TestCluster() { Stop(); }
  // "" or why the cluster cannot run. `durable` keeps the server's syncs on (for
  // measurements); tests go without them.
  std::string Start(bool durable = false);
  void Stop();
  // Stops the server and keeps its data; Resume starts it again on the same port (a
  // database server that goes away and comes back).
  void Pause();
  std::string Resume();
  bool running() const { return pid_ > 0; }
  int port() const { return port_; }

  // The connection string of a database of the cluster, through its socket.
  std::string Conninfo(const std::string& database) const;
  // Makes an empty database; "" or why not.
  std::string CreateDatabase(const std::string& name) const;
  // A port on 127.0.0.1 that nothing listens on.
  static int FreePort();

 private:
  std::string Serve();
  void EndServer();

  std::string folder_;
  std::string bin_;
  bool durable_ = false;
  int port_ = 0;
  pid_t pid_ = -1;
  uid_t uid_ = 0;
  gid_t gid_ = 0;
};
