/*
 * Owns the station's one broker link and ties it to the recording run. Starting loads the file,
 * registers the publisher with the run and sets a repeating display timer; messages then go from
 * the publisher through the sink to whatever link exists at that moment. Applying settings
 * replaces the link, while the publisher and sink stay in place. The state is shared in the
 * globals below, and the status line is built from them and from the link's own status.
 */
#include "publish/publisher.h"

#include <cmath>
#include <cstdio>
#include <memory>

#include "monitor/control_chart.h"
#include "monitor/recording_run.h"
#include "monitor/run_consumer.h"
#include "monitor/sensor_controls.h"
#include "platform/files.h"
#include "platform/socket_watch.h"
#include "platform/ui_runtime.h"
#include "publish/messages.h"
#include "publish/value_publisher.h"
#include "sensor/link.h"
#include "ui/controls.h"
#include "ui/panel_handles.h"

namespace vemo {

namespace {
constexpr double kDisplaySeconds = 0.25;

PublishSettings g_settings;
PublishSettings g_onFile;  // what the panel shows: the file as read, or the last settings applied
PublishFileTexts g_unreadable;
std::string g_settingsProblem;
std::string g_settingsWarning;  // shown whatever the state: the file exposes a password
std::unique_ptr<BrokerLink> g_link;
int g_displayTimer = 0;
// The status text last written to the panels; ShowStatus writes only when it changes.
std::string g_shown;

// The broker link as the publisher's sink, while publishing is on.
class LinkSink : public MessageSink {
 public:
  void Publish(const std::string& topic, std::string_view payload, bool retain) override {
    // Looks at g_link on each call, so the link can be replaced without telling the publisher.
    // With publishing off the message is discarded, not queued.
    if (g_link) g_link->Publish(topic, payload, retain);
  }
  bool Open() const override { return g_link != nullptr; }
};
LinkSink g_sink;
ValuePublisher g_publisher;

void ShowStatus() {
  const std::string text = PublishingStatusText();
  if (text == g_shown) return;
  g_shown = text;
  if (mainpanel > 0) SetCtrlVal(mainpanel, MAINPANEL_PUBLISH_STATE, text);
  if (publishpanel > 0) SetCtrlVal(publishpanel, PUBLISHPANEL_STATE, text);
}

const char* StateName(BrokerLink::State s) {
  switch (s) {
    case BrokerLink::State::Resolving: return "looking up the host";
    case BrokerLink::State::Connecting: return "connecting";
    case BrokerLink::State::Connected: return "connected";
    case BrokerLink::State::Waiting: return "waiting";
  }
  return "";
}
}  // namespace

void StartPublishing() {
  // Starting again first undoes the earlier start; otherwise the publisher would be added twice
  // and the old timer would be left running.
  StopPublishing();
  PublishSettings fromFile;
  PublishFileTexts unreadable;
  g_settingsProblem = LoadPublishSettings(MakePathname(GetProjectDir(), kPublishIniName), &fromFile, &unreadable);
  PublishSettings used = fromFile;
  // Only the copy in use is switched off; fromFile keeps the switch as written, for the panel to
  // show.
  if (!g_settingsProblem.empty()) used.enabled = false;
  g_publisher.SetSink(&g_sink);
  g_publisher.Follow(CurrentRunConfig());
  RecordingConsumers().Add(&g_publisher);
  g_displayTimer = NewRepeatingTimer(kDisplaySeconds, ShowStatus);
  ApplyPublishSettings(used);
  // Must follow ApplyPublishSettings, which sets g_onFile to the settings in use and clears
  // g_unreadable.
  g_onFile = fromFile;
  g_unreadable = std::move(unreadable);
}

void StopPublishing() {
  g_link.reset();
  RecordingConsumers().Remove(&g_publisher);
  if (g_displayTimer) DiscardRepeatingTimer(g_displayTimer);
  g_displayTimer = 0;
  g_shown.clear();
}

void ApplyPublishSettings(const PublishSettings& settings) {
  // The old link goes before a new one is made: an MQTT broker drops an existing connection when a
  // second arrives with the same client ID.
  g_link.reset();
  g_settings = settings;
  g_onFile = settings;
  g_unreadable.clear();
  g_publisher.SetPrefix(settings.EffectivePrefix());
  g_settingsWarning = PublishIniWarning(MakePathname(GetProjectDir(), kPublishIniName), settings);
  if (settings.enabled) {
    // Cleared only when publishing is on, so that after a faulty file the status can still say why
    // it is off.
    g_settingsProblem.clear();
    g_link = std::make_unique<BrokerLink>(settings);
  }
  ShowStatus();
}

const PublishSettings& CurrentPublishSettings() { return g_settings; }

const PublishSettings& PublishSettingsOnFile() { return g_onFile; }

const PublishFileTexts& UnreadablePublishSettings() { return g_unreadable; }

const BrokerLink* PublishingLink() { return g_link.get(); }

std::string PublishingStatusText() {
  const std::string warning = g_settingsWarning.empty() ? "" : " Warning: " + g_settingsWarning;
  if (!g_link) return "Publishing: off" + (g_settingsProblem.empty() ? "" : " (" + g_settingsProblem + ")") + warning;
  const BrokerLink::Status s = g_link->CurrentStatus();
  std::string text =
      "Publishing to " + g_settings.host + ":" + std::to_string(g_settings.port) + ": " + StateName(s.state);
  if (s.state == BrokerLink::State::Waiting) {
    char retry[32];
    // Rounded up, so 4.2 s shows as 5 and a wait not yet over does not show as 0.
    std::snprintf(retry, sizeof retry, ", next try in %.0f s", std::ceil(s.retryIn));
    text += retry;
  }
  // Confirmations missing for longer than half the keep-alive interval: a broker that
  // answers pings but takes no messages, or one far too slow. Nothing is lost, but the
  // operator should know that the queue is not going down.
  if (s.unconfirmedFor >= g_settings.keepAliveSeconds / 2.0) {
    // With a keep-alive of 30 s this appears from 15 s on. Rounding down keeps the figure from
    // overstating the delay: 15.9 s shows as 15.
    char lag[48];
    std::snprintf(lag, sizeof lag, ", no confirmation for %.0f s", std::floor(s.unconfirmedFor));
    text += lag;
  }
  if (!s.detail.empty()) text += " (" + s.detail + ")";
  return text + ", " + std::to_string(s.queued) + " queued, " + std::to_string(s.dropped) + " dropped" + warning;
}

}  // namespace vemo
