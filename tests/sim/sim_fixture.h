// A simulator with one sensor and a connected test peer, over either link.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>

#include "test_client.h"
#include "vemo_sim/simulator.h"

namespace simtest {

enum class Link { Tcp, Pty };

inline std::string linkName(const ::testing::TestParamInfo<Link>& info) {
  return info.param == Link::Tcp ? "Tcp" : "Pty";
}

// Deterministic options: no noise, so answers can be compared byte for byte.
inline vemo_sim::SensorOptions quietOptions() {
  vemo_sim::SensorOptions o;
  o.gfNoise = 0.0;
  return o;
}

inline std::filesystem::path scratchDir() {
  auto dir = std::filesystem::temp_directory_path() / ("vemo-sim-test-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  return dir;
}

struct Rig {
  std::unique_ptr<vemo_sim::Simulator> sim = std::make_unique<vemo_sim::Simulator>();
  vemo_sim::Sensor* sensor = nullptr;
  Link link;
  std::string linkPath;

  explicit Rig(Link l, const vemo_sim::SensorOptions& opts = quietOptions()) : link(l) {
    if (l == Link::Tcp) {
      sensor = &sim->addTcp(opts);
    } else {
      static int n = 0;
      linkPath = (scratchDir() / ("tty" + std::to_string(++n))).string();
      sensor = &sim->addPty(opts, linkPath);
    }
  }

  Peer connect() const { return link == Link::Tcp ? Peer::tcp(sim->tcpPort(*sensor)) : Peer::serial(linkPath); }
};

}  // namespace simtest
