// The program with a simulated sensor on the other end, reached over TCP on loopback or
// over a pseudo-terminal that ComPorts.ini maps to COM 3.
#pragma once

#include <vemo_sim/simulator.h>
#include <QFile>
#include <memory>
#include <string>

#include "platform/ui_runtime.h"
#include "sensor/link.h"
#include "support/app_fixture.h"
#include "ui/controls.h"
#include "ui/panel_handles.h"

enum class Wire { Tcp, Pty };

inline std::string LinkName(const ::testing::TestParamInfo<Wire>& info) {
  return info.param == Wire::Tcp ? "Tcp" : "Pty";
}

class ScopeSession : public AppFixture, public ::testing::WithParamInterface<Wire> {
 protected:
  static constexpr int kComPort = 3;

  void SetUp() override {
    AppFixture::SetUp();
    sim_ = std::make_unique<vemo_sim::Simulator>();
    vemo_sim::SensorOptions opts;
    opts.gfNoise = 0;
    if (GetParam() == Wire::Tcp) {
      sensor_ = &sim_->addTcp(opts);
    } else {
      sensor_ = &sim_->addPty(opts, path("com3"));
      QFile ini(QString::fromStdString(path("ComPorts.ini")));
      ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
      ini.write(("COM3 = " + path("com3") + "\n").c_str());
    }
  }
  void TearDown() override {
    AppFixture::TearDown();
    CloseComIfOpen();
    sim_.reset();
  }
  void CloseComIfOpen();

  // The connection panel's settings for this link.
  void EnterSettings() {
    using namespace vemo;
    if (GetParam() == Wire::Tcp) {
      SetCtrlVal(interfacepanel, INTERFACEPANEL_PROTOCOL, 1);
      SetCtrlVal(interfacepanel, INTERFACEPANEL_IPADDRESS, "127.0.0.1");
      SetCtrlVal(interfacepanel, INTERFACEPANEL_PORTNUMBER, std::to_string(sim_->tcpPort(*sensor_)));
    } else {
      SetCtrlVal(interfacepanel, INTERFACEPANEL_PROTOCOL, 0);
      SetCtrlVal(interfacepanel, INTERFACEPANEL_COMPORT, kComPort);
    }
  }
  // Try on the connection panel, as the user does.
  void Connect() {
    EnterSettings();
    Commit(vemo::interfacepanel, INTERFACEPANEL_TRY);
    ASSERT_EQ(Status(), std::string(sensor_->options().version));
    sensor_->clearReceived();
  }
  // The control's commit, through its callback as the run-time delivers it.
  static void Commit(int panel, int control);
  static std::string Status() {
    std::string s;
    GetCtrlVal(vemo::parapanel, PARAPANEL_STATUS, &s);
    return s;
  }
  static int Attr(int panel, int control, int attribute) {
    int v = -1;
    GetCtrlAttribute(panel, control, attribute, &v);
    return v;
  }

  std::unique_ptr<vemo_sim::Simulator> sim_;
  vemo_sim::Sensor* sensor_ = nullptr;
};
