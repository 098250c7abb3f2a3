// Where and how the station publishes: kept in Publish.ini in the program's folder, apart
// from the configuration file (whose format is fixed).
#pragma once

#include <map>
#include <string>

namespace vemo {

struct PublishSettings {
  bool enabled = false;
  std::string host = "127.0.0.1";
  int port = 1883;
  std::string clientId;  // empty: "vemo-" + station
  std::string station = "station1";
  std::string topicPrefix;  // empty: "vemo/" + station
  int qos = 1;              // 0 or 1
  std::string userName;     // empty: no log-in
  std::string password;
  bool tls = false;
  std::string caFile;         // certificate authority that signed the broker's certificate
  bool systemCAs = false;     // the system's authorities, instead of or beside caFile
  std::string certFile;       // the station's own certificate (PEM), for brokers that ask for one
  std::string keyFile;        // its private key (PEM); empty: in certFile
  std::string keyPassphrase;  // a secret like the password
  std::string alpn;           // protocol name offered in the TLS handshake; empty: none
  int keepAliveSeconds = 30;  // silence after which the broker is asked whether it is there

  std::string EffectiveClientId() const;
  std::string EffectivePrefix() const;
};

extern const char* const kPublishIniName;  // "Publish.ini"

// Values of the file that could not be read, as written there (key -> text).
using PublishFileTexts = std::map<std::string, std::string>;

// Reads the file; a missing file gives the defaults (publishing off). Returns "" or a
// message naming the first thing that is wrong. Every value that can be read is read, also
// when another one cannot; those that cannot keep their defaults in *settings and are
// given as written in *unreadable.
std::string LoadPublishSettings(const std::string& path, PublishSettings* settings,
                                PublishFileTexts* unreadable = nullptr);
// The broker's port as typed: "" and *port set when it is a whole number from 1 to 65535,
// else the reason.
std::string ParsePublishPort(const std::string& text, int* port);
// Writes the file readable by its owner only (it may hold a password). Returns "" or why not.
std::string SavePublishSettings(const std::string& path, const PublishSettings& settings);
// "" or a warning: the file holds a password or pass phrase and others than its owner may
// read it, or so may the client key file.
std::string PublishIniWarning(const std::string& path, const PublishSettings& settings);
// "" when the settings can be used, else a message for the user. The TLS files are read
// and checked too (the CA file, the certificate and whether the key opens and matches).
std::string ValidatePublishSettings(const PublishSettings& settings);

}  // namespace vemo
