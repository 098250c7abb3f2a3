// The station's publishing: follows the recording run and sends every evaluated value,
// the run's state changes and the station's presence to the broker that Publish.ini names.
// The main window's status line shows where it stands.
#pragma once

#include <string>

#include "publish/broker_link.h"
#include "publish/publish_settings.h"

namespace vemo {

// At program start: reads Publish.ini from the program's folder, follows the recording
// run, connects when publishing is on. A faulty file leaves publishing off and says why.
void StartPublishing();
// At program end (and between tests): says "offline" and disconnects.
void StopPublishing();
// Uses new settings from now on (reconnecting); they must be valid. Not saved here.
void ApplyPublishSettings(const PublishSettings& settings);
const PublishSettings& CurrentPublishSettings();
// What Publish.ini held at start, also the other values of a faulty file (with its
// publishing switch as written), until settings are applied; and the values that could
// not be read, as written.
const PublishSettings& PublishSettingsOnFile();
const PublishFileTexts& UnreadablePublishSettings();
// The link while publishing is on, else nullptr.
const BrokerLink* PublishingLink();
// One line for the status display: off, or the broker, the state, queued and dropped.
std::string PublishingStatusText();

}  // namespace vemo
