/*
 * Picks the broker a test runs against and hands it over already started, behind one interface.
 * With mosquitto the caller owns a broker of its own, set up in dir. With RabbitMQ it owns a thin
 * handle on a shared node, and neither dir nor secured plays a part.
 */
#include "publish/broker_under_test.h"

#include <cstdlib>
#include <cstring>

#include "publish/rabbit_broker.h"
#include "publish/test_broker.h"

namespace {
// A test's hold on the program's one RabbitMQ node: it leaves the node taking connections
// for the next test, whatever this one did to it.
class SharedRabbit : public BrokerUnderTest {
 public:
  explicit SharedRabbit(RabbitBroker* node) : node_(node) {}
  ~SharedRabbit() override { node_->Start(); }
  bool Start() override { return node_->Start(); }
  void Stop() override { node_->Stop(); }
  int port() const override { return node_->port(); }
  int tlsPort() const override { return node_->tlsPort(); }
  std::string certificates() const override { return node_->certificates(); }
  std::string log() const override { return node_->log(); }

 private:
  // Not owned: a handle's end starts the node again and never deletes it.
  RabbitBroker* node_;
};
}  // namespace

bool TestingRabbitMQ() {
  const char* which = std::getenv("VEMO_TEST_BROKER");
  return which && std::strcmp(which, "rabbitmq") == 0;
}

std::unique_ptr<BrokerUnderTest> StartBrokerUnderTest(const std::string& dir, bool secured, std::string* why) {
  if (TestingRabbitMQ()) {
    RabbitBroker* node = RabbitBroker::Shared(why);
    if (!node || !node->Start()) return nullptr;
    return std::make_unique<SharedRabbit>(node);
  }
  auto broker = std::make_unique<TestBroker>(dir);
  if (secured && !broker->Secure()) {
    *why = "openssl or mosquitto_passwd failed";
    return nullptr;
  }
  if (!broker->Start()) {
    *why = broker->log();
    return nullptr;
  }
  return broker;
}

std::string UniqueClientId(const std::string& base) {
  static int n = 0;
  // The count is shared by every base: a first call with "a" gives "a-1", a second with "b" gives
  // "b-2".
  return base + "-" + std::to_string(++n);
}
