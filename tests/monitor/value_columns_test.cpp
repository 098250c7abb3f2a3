// A run whose files would hold date and time only starts only on the operator's word.
#include <gtest/gtest.h>

#include <QFile>

#include "monitor/record_state.h"
#include "monitor/recording_session.h"
#include "platform/ui_runtime.h"
#include "ui/controls.h"
#include "ui/panel_handles.h"

using namespace vemo;

namespace {

const char* const kQuestion = "No value is chosen for the data files: they would hold date and time only.";

TEST_F(RecordingSession, StartWithoutAValueColumnAsksAndCancelTouchesNothing) {
  Configure(1, "Line1");
  SetRecordMode(0, 1, 2);
  const QString file = QString::fromStdString(FileOf("Line1"));
  {
    QFile old(file);
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("run of yesterday\r\n");
  }
  dialogs().confirmAnswers = {0};  // Cancel
  Menu(MENUBAR_DATAREC_START);
  ASSERT_EQ(dialogs().shown.size(), 1u);
  EXPECT_EQ(dialogs().shown[0].title, "ATTENTION!");
  EXPECT_EQ(dialogs().shown[0].text, kQuestion);
  EXPECT_EQ(ReadFile(FileOf("Line1")), "run of yesterday\r\n");
  EXPECT_TRUE(sensor_[1]->receivedOrders().empty()) << "no sensor is connected";
  EXPECT_FALSE(Dimmed(MENUBAR_DATAREC_START));
  EXPECT_FALSE(Dimmed(MENUBAR_FILE));

  // Record anyway: the files hold what was chosen, date and time.
  QFile::remove(file);
  dialogs().shown.clear();
  dialogs().confirmAnswers = {1};
  Menu(MENUBAR_DATAREC_START);
  EXPECT_TRUE(dialogs().sawText(kQuestion));
  const auto lines = Lines(ReadFile(FileOf("Line1")));
  ASSERT_EQ(lines.size(), 5u);
  EXPECT_EQ(lines[2], "Date\tTime\t");

  // One value chosen: nothing to ask.
  QFile::remove(file);
  dialogs().shown.clear();
  SetColumns({0, 0, 0, 0, 0, 0, 1});
  Menu(MENUBAR_DATAREC_START);
  EXPECT_TRUE(dialogs().shown.empty());
  EXPECT_EQ(Lines(ReadFile(FileOf("Line1"))).size(), 5u);
}

}  // namespace
