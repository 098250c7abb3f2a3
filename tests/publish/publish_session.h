// A monitoring station with simulated sensors that publishes to a broker of its own: the
// broker, a subscriber on everything the station sends, and helpers to read it back.
#pragma once

#include <QJsonObject>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "monitor/recording_session.h"
#include "publish/broker_under_test.h"
#include "publish/publish_settings.h"
#include "publish/test_broker.h"
#include "publish/test_subscriber.h"

class PublishSession : public RecordingSession {
 public:
  void SetUp() override;
  void TearDown() override;

  static constexpr const char* kPrefix = "vemo/lineA";
  vemo::PublishSettings Settings(int port) const;
  // Publishing on, to the test's broker.
  void PublishToBroker();
  // Processes events until done() or the bound runs out; returns done().
  static bool PumpUntil(const std::function<bool()>& done, double seconds = 20);
  // Sensor n's value messages as the subscriber received them, in order.
  std::vector<QJsonObject> Values(int n) const;
  // The data lines of a sensor's file, split at tabs, date and time first.
  std::vector<std::vector<std::string>> DataRows(const std::string& sensorName) const;

  std::unique_ptr<BrokerUnderTest> broker_;
  std::unique_ptr<TestSubscriber> subscriber_;
};

QJsonObject JsonOf(const std::string& payload);
