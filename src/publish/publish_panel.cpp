#include "publish/publish_panel.h"

#include "platform/dialogs.h"
#include "platform/files.h"
#include "platform/ui_runtime.h"
#include "publish/publisher.h"
#include "ui/controls.h"
#include "ui/panel_handles.h"

namespace vemo {

namespace {
struct TextField {
  int control;
  std::string PublishSettings::*field;
};
const TextField kTexts[] = {
    {PUBLISHPANEL_HOST, &PublishSettings::host},          {PUBLISHPANEL_USER, &PublishSettings::userName},
    {PUBLISHPANEL_PASSWORD, &PublishSettings::password},  {PUBLISHPANEL_CAFILE, &PublishSettings::caFile},
    {PUBLISHPANEL_STATION, &PublishSettings::station},    {PUBLISHPANEL_CLIENTID, &PublishSettings::clientId},
    {PUBLISHPANEL_PREFIX, &PublishSettings::topicPrefix}, {PUBLISHPANEL_CERTFILE, &PublishSettings::certFile},
    {PUBLISHPANEL_KEYFILE, &PublishSettings::keyFile},    {PUBLISHPANEL_KEYPASS, &PublishSettings::keyPassphrase},
    {PUBLISHPANEL_ALPN, &PublishSettings::alpn},
};
struct Switch {
  int control;
  bool PublishSettings::*field;
};
const Switch kSwitches[] = {
    {PUBLISHPANEL_ENABLE, &PublishSettings::enabled},
    {PUBLISHPANEL_TLS, &PublishSettings::tls},
    {PUBLISHPANEL_SYSTEMCA, &PublishSettings::systemCAs},
};

// A value the file holds but that could not be read is shown as written, so that it can be
// corrected rather than replaced unseen by a default.
void ShowSettings(const PublishSettings& s, const PublishFileTexts& unreadable) {
  for (const Switch& w : kSwitches) SetCtrlVal(publishpanel, w.control, s.*w.field ? 1 : 0);
  const auto port = unreadable.find("Port");
  SetCtrlVal(publishpanel, PUBLISHPANEL_PORT, port != unreadable.end() ? port->second : std::to_string(s.port));
  SetCtrlVal(publishpanel, PUBLISHPANEL_QOS, s.qos);
  for (const TextField& t : kTexts) SetCtrlVal(publishpanel, t.control, s.*t.field);
  SetCtrlVal(publishpanel, PUBLISHPANEL_STATE, PublishingStatusText());
}

// The settings as typed, over those of the file that the panel does not show (the
// keep-alive interval); "" or the reason an entry cannot be taken.
std::string SettingsOnPanel(PublishSettings* out) {
  PublishSettings& s = *out;
  s = PublishSettings{};
  s.keepAliveSeconds = PublishSettingsOnFile().keepAliveSeconds;
  for (const Switch& w : kSwitches) {
    int flag = 0;
    GetCtrlVal(publishpanel, w.control, &flag);
    s.*w.field = flag == 1;
  }
  GetCtrlVal(publishpanel, PUBLISHPANEL_QOS, &s.qos);
  for (const TextField& t : kTexts) GetCtrlVal(publishpanel, t.control, &(s.*t.field));
  std::string port;
  GetCtrlVal(publishpanel, PUBLISHPANEL_PORT, &port);
  const std::string problem = ParsePublishPort(port, &s.port);
  return problem.empty() ? ValidatePublishSettings(s) : problem;
}

void Close() {
  RemovePopup(publishpanel);
  HidePanel(publishpanel);
}

void OpenFromMenu() {
  ShowSettings(PublishSettingsOnFile(), UnreadablePublishSettings());
  InstallPopup(publishpanel);
}

void Ok() {
  PublishSettings s;
  // On any problem the panel stays open with what was typed.
  const std::string problem = SettingsOnPanel(&s);
  if (!problem.empty()) {
    MessagePopup("ATTENTION!", problem);
    return;
  }
  const std::string path = MakePathname(GetProjectDir(), kPublishIniName);
  const std::string failure = SavePublishSettings(path, s);
  if (!failure.empty()) {
    MessagePopup("ATTENTION!", failure + "\nThe settings were not changed.");
    return;
  }
  ApplyPublishSettings(s);
  Close();
}

// The Configure menu's Publishing item is named in the menu file by its own callback: the
// menu's other items belong to the monitor's configuration.
const CallbackRow kRows[] = {
    {"CBF_MenuBarConfigurePublish", EVENT_COMMIT, OpenFromMenu, MENUBAR_CONFIGURE_PUBLISH},
    {"CBF_ButtonPublishOk", EVENT_COMMIT, Ok},
    {"CBF_ButtonPublishCancel", EVENT_COMMIT, Close},
    {"CBF_PUBLISHP", EVENT_CLOSE, Close},
};
}  // namespace

CallbackTable PublishCallbackTable() { return {"publishing", kRows, {}}; }

}  // namespace vemo
