// The historian's settings file: `key = value` lines, blank lines and lines beginning with
// # or ; ignored. It names the database (`database = host=… dbname=…`, libpq's connection
// string) and the broker it listens to; a file that holds a password (the database's or
// the broker's) must be readable by its owner only.
#pragma once

#include <string>

#include "historian/mqtt_subscriber.h"

namespace vemo::historian {

constexpr const char* kDefaultSettingsFile = "/etc/vemo-monitoring/historian.conf";

struct HistorianSettings {
  std::string database;
  // broker_host, broker_port, client_id (default vemo-historian-<host name>), user,
  // password, keep_alive (seconds); tls (1: TLS, the broker's certificate checked against
  // ca_file, else the system's authorities), cert_file and key_file (a client certificate,
  // where the broker asks for one).
  BrokerSettings broker;
  // Historians of one group share the stations' values: each value goes to one of them.
  // Empty: a plain subscription, for a plant with one historian. mosquitto 2.0 keeps a
  // session's plain subscriptions through its own restart, but not its shared ones: a
  // value published after the broker came back and before the historian is connected
  // again reaches no historian of a group.
  std::string shareGroup = "vemo-historians";
  // The stations' topics are <topic_root>/<station>/…: the station's topic prefix is
  // <topic_root>/<station> (the station's default prefix is vemo/<station>).
  std::string topicRoot = "vemo";
  std::string spool = "/var/lib/vemo-historian/spool";
  int batchValues = 1000;  // a batch is stored when it holds this many values …
  int batchMs = 50;        // … or when its first value has waited this long
};

// "" and *settings filled, or a sentence naming the file and what is wrong with it.
std::string ReadHistorianSettings(const std::string& path, HistorianSettings* settings);

}  // namespace vemo::historian
