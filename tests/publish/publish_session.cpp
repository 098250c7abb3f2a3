/*
 * Each test gets a fresh broker and a subscriber that is listening before the test body runs.
 * Publishing starts only when a test calls PublishToBroker; messages then come back through the
 * subscriber, and Values and DataRows give the sent and the recorded side for comparison. Waiting
 * goes through PumpUntil, which keeps events processed meanwhile.
 */
#include "publish/publish_session.h"

#include <QDir>
#include <QJsonDocument>

#include "platform/timeutil.h"
#include "platform/ui_runtime.h"
#include "publish/publisher.h"

void PublishSession::SetUp() {
  RecordingSession::SetUp();
  QDir().mkpath(QString::fromStdString(path("broker")));
  std::string why;
  broker_ = StartBrokerUnderTest(path("broker"), false, &why);
  ASSERT_TRUE(broker_) << why;
  // What a broker kept from an earlier test (RabbitMQ runs on) is not this test's.
  subscriber_ = std::make_unique<TestSubscriber>(broker_->port(), std::string(kPrefix) + "/#",
                                                 UniqueClientId("test-subscriber"), true);
  ASSERT_TRUE(PumpUntil([&] { return subscriber_->Subscribed(); }));
}

void PublishSession::TearDown() {
  // Taken down in reverse: the station stops publishing while its broker still exists, and the
  // subscriber goes before the broker it is connected to.
  vemo::StopPublishing();
  subscriber_.reset();
  broker_.reset();
  RecordingSession::TearDown();
}

vemo::PublishSettings PublishSession::Settings(int port) const {
  vemo::PublishSettings s;
  s.enabled = true;
  s.host = "127.0.0.1";
  s.port = port;
  s.station = "lineA";
  s.qos = 1;
  return s;
}

void PublishSession::PublishToBroker() { vemo::ApplyPublishSettings(Settings(broker_->port())); }

bool PublishSession::PumpUntil(const std::function<bool()>& done, double seconds) {
  const double end = Timer() + seconds;
  while (!done() && Timer() < end) ProcessSystemEventsWaiting();
  // Asked once more, so a condition met in the last round before the deadline still counts.
  return done();
}

std::vector<QJsonObject> PublishSession::Values(int n) const {
  std::vector<QJsonObject> out;
  for (const Received& r : subscriber_->MessagesOn(std::string(kPrefix) + "/sensor/" + std::to_string(n) + "/value"))
    out.push_back(JsonOf(r.payload));
  return out;
}

std::vector<std::vector<std::string>> PublishSession::DataRows(const std::string& sensorName) const {
  std::vector<std::vector<std::string>> rows;
  const auto lines = Lines(ReadFile(FileOf(sensorName)));
  // The first three lines are skipped as not being data.
  for (std::size_t i = 3; i < lines.size(); ++i) {
    std::vector<std::string> cells;
    std::size_t from = 0;
    for (std::size_t tab; (tab = lines[i].find('\t', from)) != std::string::npos; from = tab + 1)
      cells.push_back(lines[i].substr(from, tab - from));
    // "a\t\tb" gives "a", "", "b", but a tab at the end adds no empty cell.
    if (from < lines[i].size()) cells.push_back(lines[i].substr(from));
    rows.push_back(cells);
  }
  return rows;
}

// A payload that is not a JSON object gives an empty object, not an error.
QJsonObject JsonOf(const std::string& payload) {
  return QJsonDocument::fromJson(QByteArray::fromStdString(payload)).object();
}
