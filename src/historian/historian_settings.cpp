/*
 * Parses the settings line by line into the caller's structure and stops at the first line it
 * cannot accept. Checks that need the whole file come after the loop: the default client id, the
 * required database and the file's permissions when it holds a password. A refused file may leave
 * the structure partly filled, so the returned sentence has to be looked at first.
 */
#include "historian/historian_settings.h"

#include <sys/stat.h>

#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstring>
#include <fstream>

#include "historian/pg_connection.h"

namespace vemo::historian {

namespace {
// Also drops the carriage return that getline leaves on files with Windows line ends.
std::string Trim(const std::string& s) {
  const std::size_t a = s.find_first_not_of(" \t\r");
  if (a == std::string::npos) return "";
  return s.substr(a, s.find_last_not_of(" \t\r") - a + 1);
}

// The whole text must be the number: 80x leaves r.ptr before the x, an overflow sets r.ec, and
// both fail with *out untouched.
bool ReadNumber(const std::string& text, int least, int most, int* out) {
  int v = 0;
  const auto r = std::from_chars(text.data(), text.data() + text.size(), v);
  if (r.ec != std::errc() || r.ptr != text.data() + text.size() || v < least || v > most) return false;
  *out = v;
  return true;
}

std::string HostName() {
  // One byte is held back so that a name cut short by gethostname still ends in a zero.
  char name[256] = {};
  if (gethostname(name, sizeof name - 1) != 0 || !name[0]) return "localhost";
  return name;
}

// Shown when a key is unknown; a key added to the chain below must be added here too.
constexpr const char* kKeys =
    "database, broker_host, broker_port, client_id, user, password, keep_alive, share_group, topic_root, spool, "
    "batch_values, batch_ms, tls, ca_file, cert_file, key_file";
}  // namespace

std::string ReadHistorianSettings(const std::string& path, HistorianSettings* settings) {
  std::ifstream in(path);
  if (!in) return "the settings file " + path + " cannot be read: " + std::strerror(errno) + ".";
  *settings = {};
  std::string line;
  for (int number = 1; std::getline(in, line); ++number) {
    line = Trim(line);
    if (line.empty() || line[0] == '#' || line[0] == ';') continue;
    // Only the first = divides, so database = host=db dbname=x keeps the later ones in its value.
    const std::size_t eq = line.find('=');
    const std::string key = eq == std::string::npos ? line : Trim(line.substr(0, eq));
    const std::string where = path + ", line " + std::to_string(number) + ": ";
    if (eq == std::string::npos) return where + "\"" + key + "\" is no setting (key = value).";
    const std::string value = Trim(line.substr(eq + 1));
    HistorianSettings& s = *settings;
    // Stays true for settings taken as they are. A key given twice keeps its last value.
    bool ok = true;
    if (key == "database")
      s.database = value;
    else if (key == "broker_host")
      s.broker.host = value;
    else if (key == "broker_port")
      ok = ReadNumber(value, 1, 65535, &s.broker.port);
    else if (key == "client_id")
      s.broker.clientId = value;
    else if (key == "user")
      s.broker.user = value;
    else if (key == "password")
      s.broker.password = value;
    else if (key == "keep_alive")
      ok = ReadNumber(value, 5, 3600, &s.broker.keepAliveSeconds);
    else if (key == "share_group")
      ok = value.find_first_of("/+#") == std::string::npos, s.shareGroup = value;
    else if (key == "topic_root")
      ok = !value.empty() && value.find_first_of("+#") == std::string::npos && value.back() != '/', s.topicRoot = value;
    else if (key == "spool")
      ok = !value.empty(), s.spool = value;
    else if (key == "batch_values")
      ok = ReadNumber(value, 1, 100000, &s.batchValues);
    else if (key == "batch_ms")
      ok = ReadNumber(value, 1, 10000, &s.batchMs);
    else if (key == "tls")
      ok = value == "0" || value == "1", s.broker.tls.on = value == "1";
    else if (key == "ca_file")
      s.broker.tls.caFile = value;
    else if (key == "cert_file")
      s.broker.tls.certFile = value;
    else if (key == "key_file")
      s.broker.tls.keyFile = value;
    else
      return where + "unknown setting \"" + key + "\" (the settings are: " + kKeys + ").";
    if (!ok) return where + "\"" + value + "\" is no value for " + key + ".";
  }
  // Done after the loop so that a missing client_id and an empty one both get the default.
  if (settings->broker.clientId.empty()) settings->broker.clientId = "vemo-historian-" + HostName();
  if (settings->database.empty()) return "the settings file " + path + " names no database (database = …).";
  struct stat info {};
  // With a password inside, mode 0640 is refused for its group read bit and 0600 passes; without
  // one the mode does not matter.
  if ((HoldsPassword(settings->database) || !settings->broker.password.empty()) && ::stat(path.c_str(), &info) == 0 &&
      (info.st_mode & (S_IRGRP | S_IROTH | S_IWGRP | S_IWOTH)) != 0)
    return "the settings file " + path +
           " holds a password and other users can read or change it; make it readable by its owner "
           "only (chmod 600).";
  return "";
}

}  // namespace vemo::historian
