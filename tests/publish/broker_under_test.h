// The broker that the publishing tests run against: mosquitto by default, a new one for
// each test; with VEMO_TEST_BROKER=rabbitmq, RabbitMQ's MQTT plugin, an implementation of
// its own, started once for the whole test program (it takes seconds to start) on loopback
// ports of its own, with a data folder of its own.
#pragma once

#include <memory>
#include <string>

class BrokerUnderTest {
 public:
  virtual ~BrokerUnderTest() = default;
  // Starts it, or has it take connections again after Stop; false when it did not come up.
  virtual bool Start() = 0;
  // Closes every connection and takes no new ones, as a broker that was stopped.
  virtual void Stop() = 0;
  virtual int port() const = 0;
  // Secured brokers only (else 0): a TLS listener whose certificate is for 127.0.0.1 and
  // that requires a client certificate, both signed by the test authority "ca" of the
  // folder certificates() (see MakeTestCertificates).
  virtual int tlsPort() const = 0;
  virtual std::string certificates() const = 0;
  virtual std::string log() const = 0;
};

// A secured broker knows this user; it still admits clients without a log-in.
inline constexpr const char* kBrokerUser = "station";
inline constexpr const char* kBrokerPassword = "s3cret:Pw";

bool TestingRabbitMQ();
// Started; nullptr when it could not be (log() of a mosquitto broker is then in *why).
std::unique_ptr<BrokerUnderTest> StartBrokerUnderTest(const std::string& dir, bool secured, std::string* why);
// A client id of its own for every call: RabbitMQ keeps one test's sessions for the next.
std::string UniqueClientId(const std::string& base);
