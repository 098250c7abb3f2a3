// How the simulated sensor behaves over time and across runs.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <fstream>
#include <thread>

#include "sim_fixture.h"

using namespace simtest;
using W = std::vector<std::uint16_t>;

namespace {

// Word 0 of a frame tells its direction: RQ starts a request and AN starts the sensor's answer.
constexpr std::uint16_t RQ = 0x0055;
constexpr std::uint16_t AN = 0x00AA;

// The inner scope destroys the first rig, so the second one can get the saved values only from the
// file. Order 1 writes parameters and order 2 a row, both to RAM; order 6 then saves RAM to the
// EEPROM. In the second rig, power 300 is written to RAM without a save, and order 8 brings back
// 700.
TEST(Eeprom, IsKeptAcrossARestart) {
  const auto file = scratchDir() / "eeprom-restart.txt";
  std::filesystem::remove(file);
  auto opts = quietOptions();
  opts.eepromFile = file.string();
  {
    Rig rig(Link::Tcp, opts);
    EXPECT_EQ(rig.sensor->eeprom(), vemo_sim::defaultBlock()) << "no file yet: factory block";
    Peer peer = rig.connect();
    peer.ask(frame({RQ, 1, 700, 0, 16, 0, 10, 100, 3}));
    peer.ask(frame({RQ, 2, 30, 1, 2, 3, 4}));
    EXPECT_EQ(word(peer.ask(frame({RQ, 6})), 1), 6);
  }
  ASSERT_TRUE(std::filesystem::exists(file));
  Rig rig(Link::Tcp, opts);
  Peer peer = rig.connect();
  EXPECT_EQ(rig.sensor->eeprom()[0], 700);
  EXPECT_EQ(rig.sensor->ram(), rig.sensor->eeprom()) << "RAM starts as the EEPROM";
  peer.ask(frame({RQ, 1, 300}));  // RAM only
  EXPECT_EQ(word(peer.ask(frame({RQ, 3})), 2), 300);
  peer.ask(frame({RQ, 8}));
  EXPECT_EQ(peer.ask(frame({RQ, 3})), frame({AN, 3, 700, 0, 16, 0, 10, 100, 3}));
  EXPECT_EQ(peer.ask(frame({RQ, 4, 30})), frame({AN, 4, 30, 1, 2, 3, 4}));
}

TEST(Eeprom, UnreadableFileFallsBackToTheFactoryBlock) {
  const auto file = scratchDir() / "eeprom-bad.txt";
  // The texts have too few words, no number at all, and a value above the 16-bit limit of 65535.
  for (const char* text : {"1 2 3\n", "not numbers\n", "70000\n"}) {
    SCOPED_TRACE(text);
    std::ofstream(file) << text;
    auto opts = quietOptions();
    opts.eepromFile = file.string();
    vemo_sim::Simulator sim;
    EXPECT_EQ(sim.addTcp(opts).eeprom(), vemo_sim::defaultBlock());
  }
}

TEST(AutoSend, KeepsTheTriggerRateAndStopsOnRequest) {
  auto opts = quietOptions();
  opts.triggerRateHz = 20.0;
  Rig rig(Link::Tcp, opts);
  Peer peer = rig.connect();
  peer.send(frame({RQ, 50, 1}));
  // The first frame is read before the clock starts, so the delay until sending begins does not
  // count against the rate.
  const Bytes first = peer.read(36, 1000);
  ASSERT_EQ(first.size(), 36u);
  EXPECT_EQ(word(first, 1), 5);
  EXPECT_TRUE(rig.sensor->autosendActive());
  const auto t0 = Clock::now();
  int frames = 0;
  // At 20 Hz, five seconds give 100 frames. A read that times out is not counted but does not end
  // the loop either.
  while (msSince(t0, Clock::now()) < 5000.0) {
    if (peer.read(36, 200).size() == 36) ++frames;
  }
  EXPECT_NEAR(frames, 100, 5) << "20 Hz over 5 s within 5 %";
  peer.send(frame({RQ, 50, 0}));
  // Takes up to three frames that were sent before the stop request took effect; the next read
  // must then find silence.
  peer.read(36 * 3, 150);  // frames already on their way
  EXPECT_TRUE(peer.read(1, 300).empty());
  EXPECT_FALSE(rig.sensor->autosendActive());
}

// The reference calibration's power search on the default surface ends with
// the stronger channel inside the accepted window; on a surface too weak to
// reach the target it runs up to full power.
TEST(PowerSearch, ConvergesOnTheDefaultSurface) {
  struct Case {
    const char* name;
    double perPower;  // CH_REF and CH_DIR counts per unit of power (0 = default surface)
    std::uint16_t finalPower;
    bool inWindow;
  };
  for (const Case& c :
       {Case{"default", 0.0, 641, true}, Case{"weak", 2.0, 1000, false}, Case{"saturating", 5000.0, 1, false}}) {
    SCOPED_TRACE(c.name);
    auto opts = quietOptions();
    if (c.perPower > 0) opts.chDirPerPower = opts.chRefPerPower = c.perPower;
    Rig rig(Link::Tcp, opts);
    Peer peer = rig.connect();
    // Halving search: the moves are 256, 128 and so on down to 1, and in the tenth round step / 2
    // is 0. That last round therefore only measures, and m belongs to the final power. On the
    // default surface, where CH_DIR is 6 counts per unit of power, the path is 512, 768, 640, 704,
    // 672, 656, 648, 644, 642, 641; 642 gives 3852, just over 3850, and 641 gives 3846.
    int power = 512, step = 512, m = 0;
    for (int round = 0; round < 10; ++round) {
      const Bytes write = frame({RQ, 1, static_cast<std::uint16_t>(power), 0, 4096, 1, 10, 100, 5});
      Bytes echo = peer.ask(write);
      ASSERT_EQ(echo.size(), 36u);
      // An echo differs from its request only in the sync word, so turning the low byte from 0xAA
      // back to 0x55 allows a whole-frame comparison.
      echo[1] = 0x55;
      ASSERT_EQ(echo, write);
      const Bytes data = peer.ask(frame({RQ, 5}));
      ASSERT_EQ(data.size(), 36u);
      EXPECT_LE(word(data, 2), 4095);
      EXPECT_LE(word(data, 3), 4095);
      m = std::max(word(data, 2), word(data, 3));
      if (m > 3850)
        power -= step / 2;
      else
        power += step / 2;
      // The weak surface climbs 512, 768, 896, 960, 992 and would then reach 1008, so it is held
      // at 1000.
      if (power > 1000) power = 1000;
      step /= 2;
    }
    EXPECT_EQ(power, c.finalPower);
    EXPECT_EQ(m > 3550 && m < 3950, c.inWindow) << "m = " << m;
  }
}

TEST(GlossFactor, WandersAroundTheSetLevelWithTheSetNoise) {
  vemo_sim::SensorOptions opts;
  opts.gfLevel = 85.0;
  opts.gfNoise = 0.5;
  vemo_sim::Simulator sim;
  vemo_sim::Sensor& s = sim.addTcp(opts);
  double sum = 0, sq = 0;
  // With 2000 samples and a deviation of 0.5 the mean scatters by about 0.011, so the 0.1
  // tolerance leaves ample room for chance.
  const int n = 2000;
  for (int i = 0; i < n; ++i) {
    const vemo_sim::LiveValues v = s.liveValues();
    EXPECT_EQ(v.gf, v.gfRaw) << "bias is off";
    sum += v.gf / 10.0;
    sq += (v.gf / 10.0) * (v.gf / 10.0);
  }
  const double mean = sum / n;
  const double sd = std::sqrt(sq / n - mean * mean);
  EXPECT_NEAR(mean, 85.0, 0.1);
  EXPECT_NEAR(sd, 0.5, 0.1);
}

TEST(GlossFactor, RisesByTheSetDriftPerMinuteFromTheStart) {
  vemo_sim::SensorOptions opts;
  opts.gfLevel = 50.0;
  opts.gfNoise = 0;
  // Taken before any sensor exists, so the time measured from here is never shorter than a
  // sensor's age and gives a valid upper bound for the drift.
  const auto before = std::chrono::steady_clock::now();
  vemo_sim::Simulator sim;
  vemo_sim::Sensor& steady = sim.addTcp(opts);
  opts.gfDriftPerMinute = 600;  // 1.0 a tenth of a second
  vemo_sim::Sensor& rising = sim.addTcp(opts);
  opts.gfDriftPerMinute = -600;
  vemo_sim::Sensor& falling = sim.addTcp(opts);
  const int first = rising.liveValues().gf;
  const int firstDown = falling.liveValues().gf;
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  // At least the drift of the half second waited; at most that of the whole time since the
  // sensors were made, in tenths.
  const int now = rising.liveValues().gf;
  const double since = std::chrono::duration<double>(std::chrono::steady_clock::now() - before).count();
  // 600 per minute is 100 tenths per second, so half a second adds 50; 48 leaves room for
  // rounding.
  EXPECT_GE(now - first, 48);
  EXPECT_LE(now - 500, std::lround(since * 100) + 1);
  EXPECT_LE(falling.liveValues().gf - firstDown, -48);
  EXPECT_EQ(steady.liveValues().gf, 500);
}

TEST(TcpClients, OneAtATimeAndADisconnectFreesTheSensor) {
  Rig rig(Link::Tcp);
  Peer first = rig.connect();
  EXPECT_EQ(first.ask(frame({RQ, 4, 0})).size(), 36u);
  Peer second = rig.connect();
  // The request is sent while the first client still holds the sensor. It must not be lost: its
  // answer is expected once the first client closes, without sending it again.
  second.send(frame({RQ, 4, 1}));
  EXPECT_TRUE(second.read(1, 300).empty()) << "the second client waits";
  EXPECT_EQ(first.ask(frame({RQ, 4, 2})).size(), 36u);
  first.close();
  EXPECT_EQ(second.read(36, 2000), frame({AN, 4, 1, 700, 30, 50, 0}));
  EXPECT_EQ(rig.sensor->connectionsAccepted(), 2);
  EXPECT_TRUE(rig.sensor->clientConnected());
}

// A client that gives up while it waits (a station whose connection timed out) does not
// keep the sensor: the next one that waits is served once the first leaves.
TEST(TcpClients, AClientThatLeftWhileWaitingIsPassedOver) {
  Rig rig(Link::Tcp);
  Peer first = rig.connect();
  EXPECT_EQ(first.ask(frame({RQ, 4, 0})).size(), 36u);
  // Several clients give up in a row, so passing over just one of them would not be enough.
  for (int k = 0; k < 3; ++k) {
    Peer gaveUp = rig.connect();
    gaveUp.send(frame({RQ, 4, 1}));
    std::this_thread::sleep_for(std::chrono::milliseconds(100));  // seen to leave while it waits
    gaveUp.close();
  }
  Peer waiting = rig.connect();
  waiting.send(frame({RQ, 4, 1}));
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  first.close();
  EXPECT_EQ(waiting.read(36, 2000), frame({AN, 4, 1, 700, 30, 50, 0}));
  EXPECT_TRUE(rig.sensor->clientConnected());
}

TEST(TcpClients, SensorSideDropIsSeenByTheClient) {
  Rig rig(Link::Tcp);
  Peer peer = rig.connect();
  EXPECT_EQ(peer.ask(frame({RQ, 7})).size(), 36u);
  // The sensor ends the connection but keeps listening, so a new client must be able to connect
  // and get an answer.
  rig.sensor->dropClient();
  EXPECT_TRUE(peer.closedByPeer(2000));
  Peer again = rig.connect();
  EXPECT_EQ(again.ask(frame({RQ, 7})).size(), 36u);
}

TEST(Pty, LinkIsReplacedAndRemoved) {
  const auto link = scratchDir() / "replaced-link";
  std::filesystem::remove(link);
  // The link points nowhere, like one left by a run that ended without removing it; addPty must
  // replace it instead of failing.
  std::filesystem::create_symlink("/nonexistent/stale", link);
  {
    vemo_sim::Simulator sim;
    vemo_sim::Sensor& s = sim.addPty(quietOptions(), link.string());
    EXPECT_EQ(std::filesystem::read_symlink(link).string(), sim.ptyDevice(s));
    // A path that is not a link is left alone and refused.
    const auto plain = scratchDir() / "plain-file";
    std::ofstream(plain) << "x";
    EXPECT_THROW(sim.addPty(quietOptions(), plain.string()), vemo_sim::SimError);
    EXPECT_TRUE(std::filesystem::is_regular_file(plain));
  }
  // exists() on the path alone follows links and would also be false for a dangling link, so
  // symlink_status is used to look at the link itself.
  EXPECT_FALSE(std::filesystem::exists(std::filesystem::symlink_status(link)));
}

TEST(Tcp, PortInUseIsReported) {
  vemo_sim::Simulator sim;
  vemo_sim::Sensor& s = sim.addTcp(quietOptions());
  EXPECT_THROW(sim.addTcp(quietOptions(), sim.tcpPort(s)), vemo_sim::SimError);
}

}  // namespace
