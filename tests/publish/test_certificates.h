// Certificates made with openssl for the TLS tests, as a plant would make its own.
#pragma once

#include <string>

// In dir: authorities "ca" and "stranger" (name.pem, name.key); server certificates signed
// by ca, "loopback" for 127.0.0.1 and "elsewhere" for another name; the station's own
// certificates "station" (signed by ca; its key also as station-locked.key, locked with the
// pass phrase kStationPassphrase) and "impostor" (signed by stranger). False when openssl
// failed.
bool MakeTestCertificates(const std::string& dir);

inline constexpr const char* kStationPassphrase = "open sesame";

// Runs a shell script in dir, its output discarded; true when it succeeded.
bool ShellIn(const std::string& dir, const std::string& script);
