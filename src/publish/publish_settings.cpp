/*
 * Reads, checks and writes the publishing settings, with one table of keys driving both the
 * reading and the writing. Loading starts from the defaults, fills in what the file gives, and
 * validates the whole only when every number and switch could be read. Validation works on the
 * settings alone, so the same rules serve values from the file and values typed in the panel.
 * Problems come back as text, with "" meaning none, and the first one found is the one reported.
 */
#include "publish/publish_settings.h"

#include <sys/stat.h>

#include "platform/files.h"
#include "platform/ini.h"
#include "publish/messages.h"
#include "publish/tls_files.h"

namespace vemo {

const char* const kPublishIniName = "Publish.ini";

namespace {
const char* const kSection = "Publish";
constexpr int kTextBuffer = 1024;

// Disposes of the document on every way out, including the early returns of loading and saving.
struct IniHolder {
  IniText ini = Ini_New(0);
  ~IniHolder() { Ini_Dispose(ini); }
};

// The file's keys in the order they are written, each with its field: a text, a switch
// (0 or 1) or a whole number.
struct Key {
  // A row sets exactly one of the three member pointers. Loading and saving test text, then flag,
  // and take number for granted, so a row with none set would dereference a null member pointer.
  const char* name;
  std::string PublishSettings::*text = nullptr;
  bool PublishSettings::*flag = nullptr;
  int PublishSettings::*number = nullptr;
};
// A new setting needs a row here to be both loaded and saved. The pointers are positional: a
// switch has one nullptr before it, a number two.
const Key kKeys[] = {
    {"Enabled", nullptr, &PublishSettings::enabled},
    {"Host", &PublishSettings::host},
    {"Port", nullptr, nullptr, &PublishSettings::port},
    {"ClientId", &PublishSettings::clientId},
    {"Station", &PublishSettings::station},
    {"TopicPrefix", &PublishSettings::topicPrefix},
    {"QoS", nullptr, nullptr, &PublishSettings::qos},
    {"UserName", &PublishSettings::userName},
    {"Password", &PublishSettings::password},
    {"TLS", nullptr, &PublishSettings::tls},
    {"CAFile", &PublishSettings::caFile},
    {"SystemCA", nullptr, &PublishSettings::systemCAs},
    {"CertFile", &PublishSettings::certFile},
    {"KeyFile", &PublishSettings::keyFile},
    {"KeyPassphrase", &PublishSettings::keyPassphrase},
    {"ALPN", &PublishSettings::alpn},
    {"KeepAlive", nullptr, nullptr, &PublishSettings::keepAliveSeconds},
};

bool HasWildcard(const std::string& topic) { return topic.find_first_of("+#") != std::string::npos; }

// A number that is missing keeps its default; one that is there but cannot be read is an
// error, never a silent default (a mistyped port would reach another broker).
std::string ReadNumber(IniText ini, const char* key, int* value, PublishFileTexts* unreadable) {
  std::string text;
  // The raw text is fetched before the number is parsed, so that a value like "18x3" can be quoted
  // in the message and kept for the panel.
  if (Ini_GetStringIntoBuffer(ini, kSection, key, &text, kTextBuffer) != 1) return "";
  int read = 0;
  if (Ini_GetInt(ini, kSection, key, &read) == 1) {
    *value = read;
    return "";
  }
  (*unreadable)[key] = text;
  return std::string(key) + " = " + text + " is not a whole number.";
}

std::string ReadSwitch(IniText ini, const char* key, bool* on, PublishFileTexts* unreadable) {
  std::string text;
  if (Ini_GetStringIntoBuffer(ini, kSection, key, &text, kTextBuffer) != 1) return "";
  // Only 0 and 1 count: a 2 parses as a number but is refused like a word, and the switch keeps
  // its default.
  int flag = -1;
  if (Ini_GetInt(ini, kSection, key, &flag) != 1 || (flag != 0 && flag != 1)) {
    (*unreadable)[key] = text;
    return std::string(key) + " = " + text + ": write 1 for on or 0 for off.";
  }
  *on = flag == 1;
  return "";
}
}  // namespace

std::string PublishSettings::EffectiveClientId() const { return clientId.empty() ? "vemo-" + station : clientId; }

std::string PublishSettings::EffectivePrefix() const { return topicPrefix.empty() ? "vemo/" + station : topicPrefix; }

std::string LoadPublishSettings(const std::string& path, PublishSettings* s, PublishFileTexts* unreadable) {
  *s = PublishSettings{};
  PublishFileTexts ignored;
  // Callers that don't want the unreadable texts pass nullptr; pointing at a local map spares the
  // readers a null check.
  if (!unreadable) unreadable = &ignored;
  unreadable->clear();
  // No file is not an error: the defaults stand, with publishing off, and validation is skipped.
  if (GetFileInfo(path, nullptr) != 1) return "";
  IniHolder doc;
  const int rc = Ini_ReadFromFile(doc.ini, path);
  if (rc < 0) return "Can not read " + path + " (error " + std::to_string(rc) + ").";
  std::string first;
  for (const Key& k : kKeys) {
    std::string problem;
    if (k.text)
      Ini_GetStringIntoBuffer(doc.ini, kSection, k.name, &(s->*k.text), kTextBuffer);
    else if (k.flag)
      problem = ReadSwitch(doc.ini, k.name, &(s->*k.flag), unreadable);
    else
      problem = ReadNumber(doc.ini, k.name, &(s->*k.number), unreadable);
    // The loop goes on after a problem so that later keys are still read; only the first message
    // is kept.
    if (first.empty() && !problem.empty()) first = path + ": " + problem;
  }
  // With a value unreadable, its field holds a default, so validating now would judge a number the
  // file does not contain.
  if (!first.empty()) return first;
  const std::string problem = ValidatePublishSettings(*s);
  return problem.empty() ? "" : path + ": " + problem;
}

std::string ParsePublishPort(const std::string& text, int* port) {
  // Only spaces are trimmed: " 1883 " gives begin 1 and end 4, hence the four characters "1883". A
  // field of nothing but spaces counts as empty.
  const size_t begin = text.find_first_not_of(' ');
  const size_t end = text.find_last_not_of(' ');
  const std::string digits = begin == std::string::npos ? "" : text.substr(begin, end - begin + 1);
  const std::string reason = "The broker's port must be a whole number from 1 to 65535";
  if (digits.empty()) return reason + "; the field is empty.";
  if (digits.find_first_not_of("0123456789") != std::string::npos) return reason + ", not \"" + text + "\".";
  // The length test comes first because std::stoi throws on a number too large for an int. Five
  // digits at most fit, so "99999" is converted and then refused by the range. *port is left alone
  // on every refusal.
  if (digits.size() > 5 || std::stoi(digits) < 1 || std::stoi(digits) > 65535) return reason + ", not " + digits + ".";
  *port = std::stoi(digits);
  return "";
}

std::string SavePublishSettings(const std::string& path, const PublishSettings& s) {
  // The document starts empty rather than from the file on disk, so it holds just the keys of the
  // table.
  IniHolder doc;
  for (const Key& k : kKeys) {
    if (k.text)
      Ini_PutString(doc.ini, kSection, k.name, s.*k.text);
    else if (k.flag)
      Ini_PutInt(doc.ini, kSection, k.name, s.*k.flag ? 1 : 0);
    else
      Ini_PutInt(doc.ini, kSection, k.name, s.*k.number);
  }
  // It may hold the password and the key's pass phrase: never readable by others, not even
  // while it is being written.
  if (Ini_WritePrivateFile(doc.ini, path) < 0) return "Can not write " + path + ".";
  return "";
}

namespace {
bool OthersMayRead(const std::string& path) {
  struct stat info {};
  // Read permission for the group or for others is enough. A file that cannot be examined, such as
  // one not yet saved, gives no warning.
  return ::stat(path.c_str(), &info) == 0 && (info.st_mode & (S_IRGRP | S_IROTH)) != 0;
}
}  // namespace

std::string PublishIniWarning(const std::string& path, const PublishSettings& s) {
  if ((!s.password.empty() || !s.keyPassphrase.empty()) && OthersMayRead(path))
    return path +
           " holds a password that other users can read; make it readable by its owner "
           "only (chmod 600) or save the settings again.";
  // Without a key file of its own the key sits in the certificate file, so that is the file whose
  // permissions matter.
  const std::string key = s.keyFile.empty() ? s.certFile : s.keyFile;
  if (s.tls && !key.empty() && OthersMayRead(key))
    return "the client key " + key + " can be read by other users; make it readable by its owner only (chmod 600).";
  return "";
}

// The order matters: the station is checked before the prefix derived from it, and the TLS files,
// which must be opened, come last.
std::string ValidatePublishSettings(const PublishSettings& s) {
  if (s.port < 1 || s.port > 65535) return "The broker's port must be between 1 and 65535.";
  if (s.qos != 0 && s.qos != 1) return "The quality of service must be 0 or 1.";
  if (s.station.empty()) return "The station needs a name.";
  if (s.station.find('/') != std::string::npos || HasWildcard(s.station))
    return "The station's name may not hold / + or #.";
  if (HasWildcard(s.EffectivePrefix())) return "The topic prefix may not hold + or #.";
  // back() needs a non-empty string. A typed prefix is one, and the default is "vemo/" plus the
  // station.
  if (s.EffectivePrefix().back() == '/') return "The topic prefix may not end with /.";
  // The host is required only when publishing is on, so settings that are switched off can be
  // saved without one.
  if (s.enabled && s.host.empty()) return "Publishing needs the broker's host.";
  if (s.password.size() && s.userName.empty()) return "A password needs a user name.";
  // The connection states each of these with a 16-bit length.
  constexpr std::size_t kLongestField = 65535;
  if (s.EffectiveClientId().size() > kLongestField || s.userName.size() > kLongestField ||
      s.password.size() > kLongestField || StatusTopic(s.EffectivePrefix()).size() > kLongestField)
    return "The client ID, user name, password and topic prefix may hold at most 65535 bytes each.";
  if (s.keepAliveSeconds < 1 || s.keepAliveSeconds > 65535)
    return "The keep-alive interval must be from 1 to 65535 seconds.";
  // Without TLS the check ends here: a CA file or ALPN name may stay filled in, but a client
  // certificate or key is refused.
  if (!s.tls) return s.certFile.empty() && s.keyFile.empty() ? "" : "A client certificate needs TLS.";
  if (s.caFile.empty() && !s.systemCAs)
    return "TLS needs the CA file that signed the broker's certificate, or the system's authorities.";
  // TLS gives an ALPN name a one-byte length, hence 255. A comma or line break is refused because
  // the field holds a single name.
  if (s.alpn.size() > 255 || s.alpn.find_first_of(",\r\n\t") != std::string::npos)
    return "The ALPN protocol name must be one name of at most 255 bytes.";
  return CheckTlsFiles({s.caFile, s.certFile, s.keyFile, s.keyPassphrase});
}

}  // namespace vemo
