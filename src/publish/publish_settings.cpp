#include "publish/publish_settings.h"

#include <sys/stat.h>

#include "platform/files.h"
#include "platform/ini.h"

namespace vemo {

const char* const kPublishIniName = "Publish.ini";

namespace {
const char* const kSection = "Publish";
constexpr int kTextBuffer = 1024;

struct IniHolder {
  IniText ini = Ini_New(0);
  ~IniHolder() { Ini_Dispose(ini); }
};

bool HasWildcard(const std::string& topic) { return topic.find_first_of("+#") != std::string::npos; }
}  // namespace

std::string PublishSettings::EffectiveClientId() const {
  return clientId.empty() ? "vemo-" + station : clientId;
}

std::string PublishSettings::EffectivePrefix() const {
  return topicPrefix.empty() ? "vemo/" + station : topicPrefix;
}

std::string LoadPublishSettings(const std::string& path, PublishSettings* s) {
  *s = PublishSettings{};
  if (GetFileInfo(path, nullptr) != 1) return "";
  IniHolder doc;
  const int rc = Ini_ReadFromFile(doc.ini, path);
  if (rc < 0) return "Can not read " + path + " (error " + std::to_string(rc) + ").";
  int flag = 0;
  if (Ini_GetInt(doc.ini, kSection, "Enabled", &flag) == 1) s->enabled = flag == 1;
  if (Ini_GetInt(doc.ini, kSection, "TLS", &flag) == 1) s->tls = flag == 1;
  Ini_GetInt(doc.ini, kSection, "Port", &s->port);
  Ini_GetInt(doc.ini, kSection, "QoS", &s->qos);
  const struct {
    const char* key;
    std::string* value;
  } texts[] = {{"Host", &s->host},         {"ClientId", &s->clientId}, {"Station", &s->station},
               {"TopicPrefix", &s->topicPrefix}, {"UserName", &s->userName},
               {"Password", &s->password}, {"CAFile", &s->caFile}};
  for (const auto& t : texts) Ini_GetStringIntoBuffer(doc.ini, kSection, t.key, t.value, kTextBuffer);
  const std::string problem = ValidatePublishSettings(*s);
  return problem.empty() ? "" : path + ": " + problem;
}

std::string SavePublishSettings(const std::string& path, const PublishSettings& s) {
  IniHolder doc;
  Ini_PutInt(doc.ini, kSection, "Enabled", s.enabled ? 1 : 0);
  Ini_PutString(doc.ini, kSection, "Host", s.host);
  Ini_PutInt(doc.ini, kSection, "Port", s.port);
  Ini_PutString(doc.ini, kSection, "ClientId", s.clientId);
  Ini_PutString(doc.ini, kSection, "Station", s.station);
  Ini_PutString(doc.ini, kSection, "TopicPrefix", s.topicPrefix);
  Ini_PutInt(doc.ini, kSection, "QoS", s.qos);
  Ini_PutString(doc.ini, kSection, "UserName", s.userName);
  Ini_PutString(doc.ini, kSection, "Password", s.password);
  Ini_PutInt(doc.ini, kSection, "TLS", s.tls ? 1 : 0);
  Ini_PutString(doc.ini, kSection, "CAFile", s.caFile);
  if (Ini_WriteToFile(doc.ini, path) < 0) return "Can not write " + path + ".";
  ::chmod(path.c_str(), S_IRUSR | S_IWUSR);
  return "";
}

std::string ValidatePublishSettings(const PublishSettings& s) {
  if (s.port < 1 || s.port > 65535) return "The broker's port must be between 1 and 65535.";
  if (s.qos != 0 && s.qos != 1) return "The quality of service must be 0 or 1.";
  if (s.station.empty()) return "The station needs a name.";
  if (s.station.find('/') != std::string::npos || HasWildcard(s.station))
    return "The station's name may not hold / + or #.";
  if (HasWildcard(s.EffectivePrefix())) return "The topic prefix may not hold + or #.";
  if (s.EffectivePrefix().back() == '/') return "The topic prefix may not end with /.";
  if (s.enabled && s.host.empty()) return "Publishing needs the broker's host.";
  if (s.password.size() && s.userName.empty()) return "A password needs a user name.";
  if (s.tls && s.caFile.empty()) return "TLS needs the CA file that signed the broker's certificate.";
  if (s.tls && GetFileInfo(s.caFile, nullptr) != 1) return "The CA file " + s.caFile + " does not exist.";
  return "";
}

}  // namespace vemo
