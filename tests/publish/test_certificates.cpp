/*
 * Builds one long shell command from small openssl pieces and runs it in the given folder, so that
 * a single exit status tells whether every certificate was made.
 */
#include "publish/test_certificates.h"

#include <cstdlib>

// The parentheses make the redirection cover the whole script and not just its last command. If
// the folder cannot be entered, the script does not run.
bool ShellIn(const std::string& dir, const std::string& script) {
  const std::string cmd = "cd '" + dir + "' && (" + script + ") >/dev/null 2>&1";
  return std::system(cmd.c_str()) == 0;
}

bool MakeTestCertificates(const std::string& dir) {
  // With -nodes the keys are not encrypted, so a broker can load them without asking for a pass
  // phrase.
  const std::string key = "-newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes";
  auto authority = [&](const std::string& name) {
    return "openssl req -x509 " + key + " -keyout " + name + ".key -out " + name + ".pem -days 2 -subj /CN=" + name;
  };
  // Signed by an authority; altName "" for a client certificate.
  auto signedBy = [&](const std::string& name, const std::string& by, const std::string& altName) {
    // Three steps: key and request, extension file, signature. The file is written even without an
    // alternative name, because -extfile needs one to read.
    return "openssl req " + key + " -keyout " + name + ".key -out " + name + ".csr -subj /CN=" + name + " && printf '" +
           (altName.empty() ? "" : "subjectAltName=" + altName) + "\\n' > " + name + ".ext && openssl x509 -req -in " +
           name + ".csr -CA " + by + ".pem -CAkey " + by + ".key -CAcreateserial -days 2 -out " + name +
           ".pem -extfile " + name + ".ext";
  };
  // The authorities come first, as signing needs their keys.
  return ShellIn(dir, authority("ca") + " && " + authority("stranger") + " && " +
                          signedBy("loopback", "ca", "IP:127.0.0.1") + " && " +
                          signedBy("elsewhere", "ca", "DNS:elsewhere.test") + " && " + signedBy("station", "ca", "") +
                          " && " + signedBy("impostor", "stranger", "") +
                          " && openssl pkey -in station.key -aes256 -passout pass:'" + kStationPassphrase +
                          "' -out station-locked.key");
}
