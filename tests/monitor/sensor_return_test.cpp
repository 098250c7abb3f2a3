// A sensor whose link is lost during a run (its TCP server ended, its USB adapter pulled)
// is connected again when it is back and rejoins the run: its file goes on, and every
// value it sends after its return is recorded.
#include <gtest/gtest.h>

#include <QTimer>

#include "monitor/record_state.h"
#include "monitor/recording_run.h"
#include "monitor/recording_session.h"
#include "monitor/sensor_controls.h"
#include "platform/ui_runtime.h"
#include "ui/controls.h"
#include "ui/panel_handles.h"

using namespace vemo;

namespace {
vemo_sim::SensorOptions Triggered(const std::string& version) {
  vemo_sim::SensorOptions o;
  o.gfNoise = 0;
  o.gfLevel = 81;
  o.triggerRateHz = 50;
  o.version = version;
  return o;
}

void Silence(vemo_sim::Sensor& s) {
  vemo_sim::Faults f = s.faults();
  f.silenceAfterAnswers = 0;
  s.setFaults(f);
}

class SensorReturn : public RecordingSession {
 protected:
  std::string Status(int n) {
    const SensorBlockControls b = BlockOf(n);
    std::string text;
    GetCtrlVal(b.panel, b.status, &text);
    return text;
  }
  long DataLineCount(const std::string& name) { return long(Lines(ReadFile(FileOf(name))).size()) - 3; }

  // The sensor ends at 1 s and is back at 2.2 s; the run stops at 7 s. What the sensor
  // sent before the end and after its return is in the file, and nothing else.
  void LoseAndReturn(int n, const std::function<vemo_sim::Sensor&(vemo_sim::Simulator&)>& add, bool reconnect) {
    auto first = std::make_unique<vemo_sim::Simulator>();
    vemo_sim::Sensor* a = &add(*first);
    std::unique_ptr<vemo_sim::Simulator> second;
    vemo_sim::Sensor* b = nullptr;
    long sentByFirst = 0;
    std::string statusWhileLost;
    bool lampWhileLost = false;
    SetCtrlVal(recordconfpanel, RECORDCONFPANEL_RECONNECT, reconnect ? 1 : 0);
    SetRecordMode(2, 1, 1);
    SetColumns({0, 0, 0, 0, 0, 1});
    After(0.5, [&] { Silence(*a); });  // what it sent has time to arrive before it goes
    After(1.0, [&] {
      sentByFirst = long(a->answersSent());
      if (n >= 5) a->dropClient();  // the adapter is pulled
      first.reset();
    });
    After(2.0, [&] {
      statusWhileLost = Status(n);
      lampWhileLost = Visible(BlockOf(n).panel, BlockOf(n).failure);
    });
    After(2.2, [&] {
      second = std::make_unique<vemo_sim::Simulator>();
      b = &add(*second);
    });
    After(6.0, [&] {
      if (b) Silence(*b);
    });
    After(7.0, [] { Menu(MENUBAR_DATAREC_STOP); });
    Menu(MENUBAR_DATAREC_START);
    for (const auto& shown : dialogs().shown) ADD_FAILURE() << shown.title << ": " << shown.text;

    EXPECT_EQ(statusWhileLost, "Sensor is Disconnected.");
    EXPECT_TRUE(lampWhileLost);
    EXPECT_EQ(rec[n].losses, 1);
    ASSERT_NE(b, nullptr);
    const long sentBySecond = long(b->answersSent());
    const long lines = DataLineCount(rec[n].sensorName);
    if (reconnect) {
      EXPECT_EQ(rec[n].returns, 1);
      EXPECT_EQ(Status(n), "SIM SENSOR " + std::to_string(n));  // the same device is back
      EXPECT_FALSE(Visible(BlockOf(n).panel, BlockOf(n).failure));
      EXPECT_GT(sentBySecond, 50);  // back well within the run
      // Less the version answers of both.
      EXPECT_EQ(lines, (sentByFirst - 1) + (sentBySecond - 1));
    } else {
      EXPECT_EQ(rec[n].returns, 0);
      EXPECT_EQ(Status(n), "Sensor is Disconnected.");
      EXPECT_EQ(sentBySecond, 0);
      EXPECT_EQ(lines, sentByFirst - 1);
    }
    second.reset();
  }
};
}  // namespace

TEST_F(SensorReturn, ATcpSensorWhoseServerEndsAndStartsAgainRejoinsTheRun) {
  Configure(1, "Line1");
  std::uint16_t port = 0;
  auto add = [&](vemo_sim::Simulator& sim) -> vemo_sim::Sensor& {
    auto& s = sim.addTcp(Triggered("SIM SENSOR 1"), port);
    port = sim.tcpPort(s);
    SetCtrlVal(sensconfpanel, ConfRowOf(1).portNumber, std::to_string(port));
    return s;
  };
  LoseAndReturn(1, add, true);
}

TEST_F(SensorReturn, ASerialSensorUnpluggedAndPluggedBackRejoinsTheRun) {
  Configure(6, "Line6");
  const std::string link = path("com6");
  auto add = [&](vemo_sim::Simulator& sim) -> vemo_sim::Sensor& { return sim.addPty(Triggered("SIM SENSOR 6"), link); };
  sim_->sensor(5).dropClient();  // the fixture's own sensor 6 leaves the link to ours
  LoseAndReturn(6, add, true);
}

// USB serial adapters get their device names handed out again after a replug: another
// sensor may appear where the run's sensor was. It is refused, nothing it sends is
// recorded, and the block says so until the run's own sensor is back, which rejoins.
TEST_F(SensorReturn, AnotherDeviceOnTheReturningSerialLinkIsRefusedUntilTheRightOneIsBack) {
  Configure(6, "Line6");
  const std::string link = path("com6");
  sim_->sensor(5).dropClient();  // the fixture's own sensor 6 leaves the link to ours
  SetRecordMode(2, 1, 1);
  SetColumns({0, 0, 0, 0, 0, 1});
  auto own = std::make_unique<vemo_sim::Simulator>();
  vemo_sim::Sensor* a = &own->addPty(Triggered("SIM SENSOR 6"), link);
  std::unique_ptr<vemo_sim::Simulator> other, back;
  vemo_sim::Sensor* b = nullptr;
  long sentByOwn = 0, linesWhileOther = -1;
  std::string statusWhileOther;
  bool lampWhileOther = false;
  After(0.5, [&] { Silence(*a); });
  After(1.0, [&] {
    sentByOwn = long(a->answersSent());
    a->dropClient();
    own.reset();
  });
  After(1.3, [&] {
    other = std::make_unique<vemo_sim::Simulator>();
    other->addPty(Triggered("OTHER DEVICE 9"), link);
  });
  After(3.3, [&] {
    statusWhileOther = Status(6);
    lampWhileOther = Visible(BlockOf(6).panel, BlockOf(6).failure);
    linesWhileOther = DataLineCount("Line6");
    other->sensor(0).dropClient();
    other.reset();
  });
  After(3.6, [&] {
    back = std::make_unique<vemo_sim::Simulator>();
    b = &back->addPty(Triggered("SIM SENSOR 6"), link);
  });
  After(6.0, [&] {
    if (b) Silence(*b);
  });
  After(6.6, [] { Menu(MENUBAR_DATAREC_STOP); });
  Menu(MENUBAR_DATAREC_START);

  EXPECT_EQ(statusWhileOther, "Another device answers: OTHER DEVICE 9 (expected SIM SENSOR 6)");
  EXPECT_TRUE(lampWhileOther);
  EXPECT_EQ(linesWhileOther, sentByOwn - 1);  // nothing of the other device's
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(rec[6].returns, 1);
  EXPECT_EQ(Status(6), "SIM SENSOR 6");
  EXPECT_GT(long(b->answersSent()), 50);
  EXPECT_EQ(DataLineCount("Line6"), (sentByOwn - 1) + (long(b->answersSent()) - 1));
  back.reset();
}

TEST_F(SensorReturn, WithReconnectionOffALostSensorStaysOutAsBefore) {
  Configure(2, "Line2");
  std::uint16_t port = 0;
  auto add = [&](vemo_sim::Simulator& sim) -> vemo_sim::Sensor& {
    auto& s = sim.addTcp(Triggered("SIM SENSOR 2"), port);
    port = sim.tcpPort(s);
    SetCtrlVal(sensconfpanel, ConfRowOf(2).portNumber, std::to_string(port));
    return s;
  };
  LoseAndReturn(2, add, false);
}
