#include <QCoreApplication>

#include <gtest/gtest.h>
#include <csignal>

#include "sim_fixture.h"

namespace {
// Removes the links and files the tests left in their scratch folder.
class ScratchCleanup : public ::testing::Environment {
 public:
  void TearDown() override {
    std::error_code ec;
    std::filesystem::remove_all(simtest::scratchDir(), ec);
  }
};
}  // namespace

int main(int argc, char** argv) {
  std::signal(SIGPIPE, SIG_IGN);
  QCoreApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  ::testing::AddGlobalTestEnvironment(new ScratchCleanup);
  return RUN_ALL_TESTS();
}
