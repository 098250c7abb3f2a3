// The Publishing panel and Publish.ini: what is typed is checked before it is saved and
// used, a bad entry is named and loses nothing, and the password stays out of sight.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>
#include <QAction>
#include <QFile>
#include <QLineEdit>
#include <QTest>
#include <cmath>
#include <functional>

#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/files.h"
#include "platform/panel_registry.h"
#include "platform/ui_runtime.h"
#include "publish/json_object.h"
#include "publish/publish_panel.h"
#include "publish/publish_settings.h"
#include "publish/publisher.h"
#include "publish/test_certificates.h"
#include "support/app_fixture.h"
#include "ui/controls.h"
#include "ui/panel_handles.h"

using namespace vemo;

namespace {
// Drives the panel the way a user does, through the menu item, the controls and the OK callback,
// and then looks at three results: the dialogs shown, Publish.ini in the test's directory and the
// running link. The link belongs to the program and not to the fixture, so TearDown stops it
// before the application goes; otherwise the next test would find it still trying to connect.
class PublishPanel : public AppFixture {
 protected:
  void TearDown() override {
    StopPublishing();
    AppFixture::TearDown();
  }
  // A failed ASSERT leaves only this helper, not the test that called it, so a missing menu item
  // also shows up as later failures in the caller.
  static void Open() {
    auto* item = PanelOf(mainpanel)->root->findChild<QAction*>("MENUBAR_CONFIGURE_PUBLISH");
    ASSERT_NE(item, nullptr);
    item->trigger();
  }
  static void Ok() { RunCallback("CBF_ButtonPublishOk", {publishpanel, PUBLISHPANEL_OK, EVENT_COMMIT}); }
  // A valid entry: publishing on to a broker on this machine.
  static void TypeValid() {
    // Prefix, TLS and CA file are not set here, so a test that changes them has to reset them
    // itself before it relies on this entry being valid.
    SetCtrlVal(publishpanel, PUBLISHPANEL_ENABLE, 1);
    SetCtrlVal(publishpanel, PUBLISHPANEL_HOST, "127.0.0.1");
    SetCtrlVal(publishpanel, PUBLISHPANEL_PORT, "1");  // nothing listens: the link keeps trying
    SetCtrlVal(publishpanel, PUBLISHPANEL_STATION, "press 7");
    SetCtrlVal(publishpanel, PUBLISHPANEL_USER, "station");
    // The quote, equals sign and semicolon are characters with a meaning in an ini file; a
    // password holding them comes back unchanged only if writing and reading agree on the quoting.
    SetCtrlVal(publishpanel, PUBLISHPANEL_PASSWORD, "s3cret\"=;x");
    SetCtrlVal(publishpanel, PUBLISHPANEL_QOS, 0);
  }
  std::string IniPath() const { return path("Publish.ini"); }
};
}  // namespace

// Follows one entry through its whole way: typed, saved by OK, in use at once, then read from the
// file again by StartPublishing. Comparing the settings before and after the second reading shows
// that nothing is lost between writer and reader.
TEST_F(PublishPanel, ValidSettingsAreSavedForTheOwnerOnlyUsedAndReadBackTheSame) {
  Open();
  EXPECT_TRUE(IsPanelVisible(publishpanel));
  auto* password = qobject_cast<QLineEdit*>(widget(publishpanel, PUBLISHPANEL_PASSWORD));
  ASSERT_NE(password, nullptr);
  EXPECT_EQ(password->echoMode(), QLineEdit::Password);
  TypeValid();
  Ok();

  EXPECT_TRUE(dialogs().shown.empty());
  EXPECT_FALSE(IsPanelVisible(publishpanel));
  struct stat st {};
  ASSERT_EQ(::stat(IniPath().c_str(), &st), 0);
  // The mask leaves the nine permission bits and drops the file type that st_mode also carries;
  // 0600 is read and write for the owner alone.
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  const PublishSettings used = CurrentPublishSettings();
  EXPECT_TRUE(used.enabled);
  EXPECT_EQ(used.station, "press 7");
  EXPECT_EQ(used.password, "s3cret\"=;x");
  EXPECT_EQ(used.qos, 0);
  // No prefix or client ID was typed, so both are formed from the station's name, with a slash for
  // the topic and a hyphen for the ID.
  EXPECT_EQ(used.EffectivePrefix(), "vemo/press 7");
  EXPECT_EQ(used.EffectiveClientId(), "vemo-press 7");
  ASSERT_NE(PublishingLink(), nullptr);

  StartPublishing();  // as at the next program start
  const PublishSettings read = CurrentPublishSettings();
  EXPECT_EQ(read.password, used.password);
  EXPECT_EQ(read.userName, "station");
  EXPECT_EQ(read.port, 1);
  EXPECT_EQ(read.qos, 0);
  EXPECT_TRUE(read.enabled);
  std::string shown;
  GetCtrlVal(mainpanel, MAINPANEL_PUBLISH_STATE, &shown);
  EXPECT_NE(shown.find("Publishing to 127.0.0.1:1"), std::string::npos) << shown;
  // Looks for the password's beginning only, so that a form with its special characters escaped or
  // cut off would be found too.
  EXPECT_EQ(shown.find("s3cret"), std::string::npos);
}

TEST_F(PublishPanel, AnEntryThatCannotBeUsedIsNamedAndTheTypedSettingsStay) {
  const struct {
    std::function<void()> type;
    std::string message;
  } cases[] = {
      {[] { SetCtrlVal(publishpanel, PUBLISHPANEL_HOST, ""); }, "Publishing needs the broker's host."},
      {[] { SetCtrlVal(publishpanel, PUBLISHPANEL_STATION, ""); }, "The station needs a name."},
      {[] { SetCtrlVal(publishpanel, PUBLISHPANEL_STATION, "a/b"); }, "The station's name may not hold / + or #."},
      {[] { SetCtrlVal(publishpanel, PUBLISHPANEL_PREFIX, "plant/#"); }, "The topic prefix may not hold + or #."},
      {[] { SetCtrlVal(publishpanel, PUBLISHPANEL_PREFIX, "plant/"); }, "The topic prefix may not end with /."},
      {[] { SetCtrlVal(publishpanel, PUBLISHPANEL_USER, ""); }, "A password needs a user name."},
      {[] { SetCtrlVal(publishpanel, PUBLISHPANEL_TLS, 1); },
       "TLS needs the CA file that signed the broker's certificate, or the system's authorities."},
      {[] {
         SetCtrlVal(publishpanel, PUBLISHPANEL_TLS, 1);
         SetCtrlVal(publishpanel, PUBLISHPANEL_CAFILE, "/nonexistent/ca.pem");
       },
       "The CA file /nonexistent/ca.pem cannot be read: No such file or directory."},
  };
  for (const auto& c : cases) {
    Open();
    TypeValid();
    SetCtrlVal(publishpanel, PUBLISHPANEL_PREFIX, "");
    SetCtrlVal(publishpanel, PUBLISHPANEL_TLS, 0);
    SetCtrlVal(publishpanel, PUBLISHPANEL_CAFILE, "");
    c.type();
    dialogs().shown.clear();
    Ok();
    ASSERT_EQ(dialogs().shown.size(), 1u) << c.message;
    EXPECT_EQ(dialogs().shown[0].text, c.message);
    EXPECT_TRUE(IsPanelVisible(publishpanel)) << c.message;
    std::string password;
    GetCtrlVal(publishpanel, PUBLISHPANEL_PASSWORD, &password);
    EXPECT_EQ(password, "s3cret\"=;x") << c.message;
    EXPECT_FALSE(QFile::exists(QString::fromStdString(IniPath()))) << c.message;
    EXPECT_EQ(PublishingLink(), nullptr) << c.message;
  }
}

// The port box takes what is typed: a wrong entry is refused with the reason and stays in
// the box as it was typed; nothing is saved or used.
TEST_F(PublishPanel, PortEntriesAreTakenAsTypedOrRefusedWithTheReason) {
  // Covers both ends of the range and their neighbours: 1 and 65535 pass, 0 and 65536 do not.
  // Blanks around a number are ignored. In the reasons, an entry of digits alone is repeated bare,
  // one with other characters stands in quotes, and an empty field has a wording of its own.
  const struct {
    const char* typed;
    int port;  // 0: refused
    std::string reason;
  } cases[] = {
      {"1883", 1883, ""},
      {" 8883 ", 8883, ""},
      {"1", 1, ""},
      {"65535", 65535, ""},
      {"18x83", 0, "The broker's port must be a whole number from 1 to 65535, not \"18x83\"."},
      {"99999", 0, "The broker's port must be a whole number from 1 to 65535, not 99999."},
      {"65536", 0, "The broker's port must be a whole number from 1 to 65535, not 65536."},
      {"0", 0, "The broker's port must be a whole number from 1 to 65535, not 0."},
      {"-1", 0, "The broker's port must be a whole number from 1 to 65535, not \"-1\"."},
      {"1883.5", 0, "The broker's port must be a whole number from 1 to 65535, not \"1883.5\"."},
      {"", 0, "The broker's port must be a whole number from 1 to 65535; the field is empty."},
      {"00000001883", 0, "The broker's port must be a whole number from 1 to 65535, not 00000001883."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    // An accepted case leaves a file and a running link behind. Both have to go before the next
    // case, or a refused entry would seem to have been saved and used.
    QFile::remove(QString::fromStdString(IniPath()));
    StopPublishing();
    Open();
    TypeValid();
    auto* box = qobject_cast<QLineEdit*>(widget(publishpanel, PUBLISHPANEL_PORT));
    ASSERT_NE(box, nullptr);
    box->setFocus();
    box->selectAll();
    // Empties the box that TypeValid filled with "1". The case of the empty entry depends on it,
    // since typing "" sends no key at all.
    QTest::keyClick(box, Qt::Key_Backspace);
    QTest::keyClicks(box, c.typed);  // as typed, keystroke by keystroke
    // Leaving the box ends the editing, as it does when a user moves on to OK; the text must
    // survive that step unchanged.
    box->clearFocus();
    dialogs().shown.clear();
    Ok();
    if (c.port) {
      EXPECT_TRUE(dialogs().shown.empty());
      EXPECT_FALSE(IsPanelVisible(publishpanel));
      EXPECT_EQ(CurrentPublishSettings().port, c.port);
      ASSERT_NE(PublishingLink(), nullptr);
      // What follows applies to refused entries only.
      continue;
    }
    ASSERT_EQ(dialogs().shown.size(), 1u);
    EXPECT_EQ(dialogs().shown[0].text, c.reason);
    EXPECT_TRUE(IsPanelVisible(publishpanel));
    // Compared with the raw text, so a box that clipped, rounded or corrected the entry would fail
    // here.
    EXPECT_EQ(box->text().toStdString(), c.typed);
    EXPECT_FALSE(QFile::exists(QString::fromStdString(IniPath())));
    EXPECT_EQ(PublishingLink(), nullptr);
    // A refused entry leaves the panel open; Cancel closes it so that the next case opens it anew.
    RunCallback("CBF_ButtonPublishCancel", {publishpanel, PUBLISHPANEL_CANCEL, EVENT_COMMIT});
  }
}

// A Publish.ini with a value that cannot be read: publishing stays off, but the panel shows
// everything else the file holds, and the faulty value as written, so that OK after a
// correction keeps the rest of the file.
TEST_F(PublishPanel, TheFileWithAFaultIsShownAsItIsAndCorrectingItKeepsTheRest) {
  QFile f(QString::fromStdString(IniPath()));
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write(
      "[Publish]\r\nEnabled = 1\r\nHost = \"broker.plant\"\r\nPort = 18x83\r\nStation = \"press7\"\r\n"
      "TopicPrefix = \"plant/line2\"\r\nQoS = 0\r\nUserName = \"u7\"\r\nPassword = \"pw\"\r\n");
  f.close();
  ASSERT_EQ(::chmod(IniPath().c_str(), 0600), 0);
  StartPublishing();
  EXPECT_EQ(PublishingLink(), nullptr);
  Open();
  const struct {
    int control;
    std::string text;
  } shown[] = {{PUBLISHPANEL_HOST, "broker.plant"},  {PUBLISHPANEL_PORT, "18x83"}, {PUBLISHPANEL_STATION, "press7"},
               {PUBLISHPANEL_PREFIX, "plant/line2"}, {PUBLISHPANEL_USER, "u7"},    {PUBLISHPANEL_PASSWORD, "pw"}};
  for (const auto& c : shown) {
    std::string text;
    GetCtrlVal(publishpanel, c.control, &text);
    EXPECT_EQ(text, c.text);
  }
  int flag = -1;
  GetCtrlVal(publishpanel, PUBLISHPANEL_ENABLE, &flag);
  EXPECT_EQ(flag, 1);  // as the file says; the state line says why it is off
  GetCtrlVal(publishpanel, PUBLISHPANEL_QOS, &flag);
  EXPECT_EQ(flag, 0);
  std::string state;
  GetCtrlVal(publishpanel, PUBLISHPANEL_STATE, &state);
  EXPECT_NE(state.find("Port = 18x83 is not a whole number."), std::string::npos) << state;

  dialogs().shown.clear();
  Ok();  // the fault is not saved over
  ASSERT_EQ(dialogs().shown.size(), 1u);
  EXPECT_NE(dialogs().shown[0].text.find("\"18x83\""), std::string::npos);

  SetCtrlVal(publishpanel, PUBLISHPANEL_PORT, "1");
  Ok();
  EXPECT_FALSE(IsPanelVisible(publishpanel));
  StartPublishing();  // the file read again
  const PublishSettings read = CurrentPublishSettings();
  EXPECT_TRUE(read.enabled);
  EXPECT_EQ(read.host, "broker.plant");
  EXPECT_EQ(read.port, 1);
  EXPECT_EQ(read.station, "press7");
  EXPECT_EQ(read.topicPrefix, "plant/line2");
  EXPECT_EQ(read.qos, 0);
  EXPECT_EQ(read.userName, "u7");
  EXPECT_EQ(read.password, "pw");
}

TEST_F(PublishPanel, AFaultyPublishIniLeavesPublishingOffAndSaysWhy) {
  QFile f(QString::fromStdString(IniPath()));
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  // 70000 is a proper whole number, so it passes the reading and fails at the range check, whose
  // reason differs from the one for text such as 18x83.
  f.write("[Publish]\r\nEnabled = 1\r\nHost = \"127.0.0.1\"\r\nPort = 70000\r\n");
  f.close();
  StartPublishing();
  EXPECT_EQ(PublishingLink(), nullptr);
  // The whole line is compared: state, path of the file and reason, in this form.
  EXPECT_EQ(PublishingStatusText(),
            "Publishing: off (" + IniPath() + ": The broker's port must be between 1 and 65535.)");
}

// A value that cannot be read is refused with its text, never replaced by a default.
TEST_F(PublishPanel, AnUnreadableNumberOrSwitchInPublishIniIsNamed) {
  // The value 2 is a readable number but no switch position, so it gets the same reason as "yes"
  // instead of counting as on.
  const struct {
    const char* line;
    std::string reason;
  } cases[] = {
      {"Port = 18x83", "Port = 18x83 is not a whole number."},
      {"Enabled = yes", "Enabled = yes: write 1 for on or 0 for off."},
      {"Enabled = 2", "Enabled = 2: write 1 for on or 0 for off."},
      {"QoS = one", "QoS = one is not a whole number."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    QFile f(QString::fromStdString(IniPath()));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    const std::string line = c.line;
    // A case that tests Enabled brings its own line, and a second, valid one before it would leave
    // open which of the two counts. For the others publishing is switched on, so that "off" in the
    // status can only be due to the fault.
    const std::string on = line.rfind("Enabled", 0) == 0 ? "" : "Enabled = 1\r\n";
    f.write(("[Publish]\r\n" + on + "Host = \"127.0.0.1\"\r\n" + line + "\r\n").c_str());
    f.close();
    StartPublishing();
    EXPECT_EQ(PublishingLink(), nullptr);
    EXPECT_EQ(PublishingStatusText(), "Publishing: off (" + IniPath() + ": " + c.reason + ")");
  }
}

// Like ssh and the brokers: a password in a file others can read is pointed out.
TEST_F(PublishPanel, APasswordReadableByOthersIsWarnedOfUntilTheFileIsTheOwnersOnly) {
  QFile f(QString::fromStdString(IniPath()));
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  // Publishing is switched off in this file, yet the warning is expected: it depends on the
  // password and the permissions, not on the link.
  f.write("[Publish]\r\nEnabled = 0\r\nUserName = \"u\"\r\nPassword = \"p\"\r\n");
  f.close();
  const std::string warning = "Warning: " + IniPath() + " holds a password that other users can read";
  // Set explicitly, because the mode of a newly created file depends on the umask of whoever runs
  // the test. 0644 lets group and others read.
  ASSERT_EQ(::chmod(IniPath().c_str(), 0644), 0);
  StartPublishing();
  EXPECT_NE(PublishingStatusText().find(warning), std::string::npos) << PublishingStatusText();
  std::string shown;
  GetCtrlVal(mainpanel, MAINPANEL_PUBLISH_STATE, &shown);
  EXPECT_NE(shown.find(warning), std::string::npos) << shown;

  ASSERT_EQ(::chmod(IniPath().c_str(), 0600), 0);
  StartPublishing();
  // The contents are the same as before and only the mode has changed; the exact comparison shows
  // that the warning is gone entirely.
  EXPECT_EQ(PublishingStatusText(), "Publishing: off");
}

// The station's private key is a secret too: one that others may read is pointed out.
TEST_F(PublishPanel, AClientKeyReadableByOthersIsWarnedOf) {
  ASSERT_TRUE(MakeTestCertificates(path("")));
  QFile f(QString::fromStdString(IniPath()));
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write(("[Publish]\r\nEnabled = 0\r\nTLS = 1\r\nCAFile = \"" + path("ca.pem") + "\"\r\nCertFile = \"" +
           path("station.pem") + "\"\r\nKeyFile = \"" + path("station.key") + "\"\r\n")
              .c_str());
  f.close();
  ASSERT_EQ(::chmod(path("station.key").c_str(), 0644), 0);
  StartPublishing();
  EXPECT_EQ(PublishingStatusText(), "Publishing: off Warning: the client key " + path("station.key") +
                                        " can be read by other users; make it readable by its owner only (chmod 600).");
  ASSERT_EQ(::chmod(path("station.key").c_str(), 0600), 0);
  StartPublishing();
  EXPECT_EQ(PublishingStatusText(), "Publishing: off");
}

// Return answers OK, Escape answers Cancel, wherever the focus is on the panel.
TEST_F(PublishPanel, ReturnAndEscapeAnswerOkAndCancel) {
  Open();
  TypeValid();
  auto* host = qobject_cast<QLineEdit*>(widget(publishpanel, PUBLISHPANEL_HOST));
  ASSERT_NE(host, nullptr);
  host->setFocus();
  QTest::keyClick(host, Qt::Key_Escape);
  EXPECT_FALSE(IsPanelVisible(publishpanel));
  EXPECT_FALSE(QFile::exists(QString::fromStdString(IniPath())));

  Open();
  TypeValid();
  host->setFocus();
  QTest::keyClick(host, Qt::Key_Return);
  EXPECT_FALSE(IsPanelVisible(publishpanel));
  EXPECT_TRUE(QFile::exists(QString::fromStdString(IniPath())));
  ASSERT_NE(PublishingLink(), nullptr);
}

// Checks the exact text, since receivers parse it: quotes, backslashes and control characters are
// escaped, while the degree sign stays as it is.
TEST(JsonObject, TextsAreEscapedAndNumbersReadBackExactly) {
  const struct {
    std::string in, out;
  } texts[] = {{"plain", "\"plain\""},
               {"quote \" and \\", "\"quote \\\" and \\\\\""},
               {"tab\tline\r\n", "\"tab\\tline\\r\\n\""},
               {std::string("\x01", 1), "\"\\u0001\""},
               {"Glanz 95 °", "\"Glanz 95 °\""}};
  for (const auto& t : texts) EXPECT_EQ(JsonString(t.in), t.out);
  EXPECT_EQ(JsonObject().Add("gf", 81.3).Add("n", 3).Add("ok", true).Text(), R"({"gf":81.3,"n":3,"ok":true})");
  // The sum is not the double nearest to 0.3, so it needs 17 digits to read back as the same
  // value. 81.3 above must still appear in its short form and not as 81.299999999999997.
  EXPECT_EQ(JsonObject().Add("x", 0.1 + 0.2).Text(), R"({"x":0.30000000000000004})");
  // JSON has no notation for NaN; null keeps the field present and the message parseable.
  EXPECT_EQ(JsonObject().Add("mean", std::nan("")).Text(), R"({"mean":null})");
  EXPECT_EQ(JsonObject().Add("o", JsonObject().Add("a", "b")).Text(), R"({"o":{"a":"b"}})");
}

// The connection states the client ID, user name, password and topics with 16-bit lengths:
// a longer one (only a hand-edited file can hold it) is refused before it garbles a packet.
TEST(PublishSettingsCheck, AFieldLongerThanTheConnectionCanStateIsRefused) {
  PublishSettings s;
  s.host = "broker";
  s.station = "line";
  // Shows that the base is valid, so that a refusal below is due to the one field changed.
  ASSERT_EQ(ValidatePublishSettings(s), "");
  // One byte more than 65535, the largest length that 16 bits can state.
  const std::string tooLong(65536, 'a');
  // Runs the same check over three fields through pointers to members, each time on a fresh copy,
  // so that one overlong field cannot hide behind another.
  for (std::string PublishSettings::*field :
       {&PublishSettings::clientId, &PublishSettings::userName, &PublishSettings::topicPrefix}) {
    PublishSettings t = s;
    t.*field = tooLong;
    EXPECT_EQ(ValidatePublishSettings(t),
              "The client ID, user name, password and topic prefix may hold at most 65535 bytes each.");
    t.*field = std::string(100, 'a');
    EXPECT_EQ(ValidatePublishSettings(t), "");
  }
  // A password without a user name is refused for that reason alone; the name makes the length the
  // only fault left, which is why the password is not in the loop above.
  s.userName = "u";
  s.password = tooLong;
  EXPECT_NE(ValidatePublishSettings(s), "");
}

namespace {
// Another local user watching the station's folder: opens every file the moment it is made
// there and notes who may read it then. A file that is readable by others at any moment
// stays open to them, whatever is done to it afterwards.
class FolderWatcher {
 public:
  explicit FolderWatcher(const std::string& dir) : dir_(dir), fd_(inotify_init1(IN_CLOEXEC | IN_NONBLOCK)) {
    inotify_add_watch(fd_, dir.c_str(), IN_CREATE);
    thread_ = std::thread([this] { Watch(); });
  }
  ~FolderWatcher() {
    stop_ = true;
    thread_.join();
    ::close(fd_);
  }
  // The permissions of each file made so far, as found when it was opened.
  std::vector<unsigned> ModesSeen() {
    std::lock_guard<std::mutex> lock(mutex_);
    return modes_;
  }

 private:
  void Watch() {
    alignas(inotify_event) char buffer[4096];
    while (!stop_) {
      pollfd p{fd_, POLLIN, 0};
      if (::poll(&p, 1, 20) != 1) continue;
      const ssize_t n = ::read(fd_, buffer, sizeof buffer);
      for (ssize_t at = 0; at < n;) {
        const auto* e = reinterpret_cast<const inotify_event*>(buffer + at);
        at += ssize_t(sizeof(inotify_event) + e->len);
        if (e->len == 0) continue;
        const int f = ::open((dir_ + "/" + e->name).c_str(), O_RDONLY | O_CLOEXEC);
        struct stat st {};
        if (f < 0 || ::fstat(f, &st) != 0) continue;  // gone already: renamed into place
        ::close(f);
        std::lock_guard<std::mutex> lock(mutex_);
        modes_.push_back(st.st_mode & 0777);
      }
    }
  }
  std::string dir_;
  int fd_;
  std::atomic<bool> stop_{false};
  std::mutex mutex_;
  std::vector<unsigned> modes_;
  std::thread thread_;
};
}  // namespace

// The password and the key's pass phrase are never readable by another user, not even for
// the moment the file is being written; an old file readable by others is written back
// for the owner only.
TEST_F(PublishPanel, PublishIniIsTheOwnersOnlyFromTheMomentItsTemporaryFileIsMade) {
  ASSERT_EQ(SavePublishSettings(IniPath(), PublishSettings{}), "");
  ASSERT_EQ(::chmod(IniPath().c_str(), 0644), 0);  // as an older version or a copy left it
  PublishSettings s;
  s.userName = "station";
  s.keyPassphrase = "unlock me";
  FolderWatcher watcher(path(""));
  // The temporary file lives only for the write and its sync: save until one is caught.
  for (int i = 0; i < 200 && watcher.ModesSeen().empty(); ++i) {
    s.password = "s3cret" + std::to_string(i);
    ASSERT_EQ(SavePublishSettings(IniPath(), s), "");
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  const std::vector<unsigned> seen = watcher.ModesSeen();
  ASSERT_FALSE(seen.empty()) << "no temporary file was caught";
  for (unsigned mode : seen) EXPECT_EQ(mode, 0600u);
  struct stat st {};
  ASSERT_EQ(::stat(IniPath().c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
}

// The TLS settings: what the panel takes is saved, read back and used as typed; the
// keep-alive interval, which only the file sets, survives the panel's OK.
TEST_F(PublishPanel, TheClientCertificateKeyPassPhraseSystemAuthoritiesAndAlpnAreKeptAndUsed) {
  ASSERT_TRUE(MakeTestCertificates(path("")));
  QFile f(QString::fromStdString(IniPath()));
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write("[Publish]\r\nEnabled = 0\r\nKeepAlive = 12\r\n");
  f.close();
  StartPublishing();
  Open();
  TypeValid();
  SetCtrlVal(publishpanel, PUBLISHPANEL_TLS, 1);
  SetCtrlVal(publishpanel, PUBLISHPANEL_SYSTEMCA, 1);
  SetCtrlVal(publishpanel, PUBLISHPANEL_CERTFILE, path("station.pem"));
  SetCtrlVal(publishpanel, PUBLISHPANEL_KEYFILE, path("station-locked.key"));
  SetCtrlVal(publishpanel, PUBLISHPANEL_KEYPASS, kStationPassphrase);
  SetCtrlVal(publishpanel, PUBLISHPANEL_ALPN, "mqtt");
  auto* pass = qobject_cast<QLineEdit*>(widget(publishpanel, PUBLISHPANEL_KEYPASS));
  ASSERT_NE(pass, nullptr);
  EXPECT_EQ(pass->echoMode(), QLineEdit::Password);
  Ok();
  ASSERT_TRUE(dialogs().shown.empty()) << dialogs().shown[0].text;

  StartPublishing();
  const PublishSettings read = CurrentPublishSettings();
  EXPECT_TRUE(read.tls);
  EXPECT_TRUE(read.systemCAs);
  EXPECT_EQ(read.caFile, "");
  EXPECT_EQ(read.certFile, path("station.pem"));
  EXPECT_EQ(read.keyFile, path("station-locked.key"));
  EXPECT_EQ(read.keyPassphrase, kStationPassphrase);
  EXPECT_EQ(read.alpn, "mqtt");
  EXPECT_EQ(read.keepAliveSeconds, 12);
  Open();
  std::string shown;
  GetCtrlVal(publishpanel, PUBLISHPANEL_KEYPASS, &shown);
  EXPECT_EQ(shown, kStationPassphrase);
  EXPECT_EQ(PublishingStatusText().find(kStationPassphrase), std::string::npos);
}

// A file that cannot be used is named at OK with the reason, and nothing is saved.
TEST_F(PublishPanel, ATlsFileThatCannotBeUsedIsNamedWithTheReasonAtOk) {
  ASSERT_TRUE(MakeTestCertificates(path("")));
  const std::string garbage = path("garbage.pem");
  QFile g(QString::fromStdString(garbage));
  ASSERT_TRUE(g.open(QIODevice::WriteOnly));
  g.write("not a certificate\n");
  g.close();
  const struct {
    std::string ca, cert, key, passphrase, alpn;
    std::string message;
  } cases[] = {
      {garbage, "", "", "", "", "The CA file " + garbage + " holds no certificate in PEM form."},
      {path("ca.pem"), path("none.pem"), "", "", "",
       "The client certificate " + path("none.pem") + " cannot be read: No such file or directory."},
      {path("ca.pem"), path("station.key"), "", "", "",
       "The client certificate " + path("station.key") + " holds no certificate in PEM form."},
      {path("ca.pem"), path("station.pem"), garbage, "", "",
       "The client key " + garbage + " holds no private key in PEM form."},
      {path("ca.pem"), path("station.pem"), path("impostor.key"), "", "",
       "The client key " + path("impostor.key") + " does not belong to the certificate " + path("station.pem") + "."},
      {path("ca.pem"), path("station.pem"), path("station-locked.key"), "", "",
       "The client key " + path("station-locked.key") + " is locked with a pass phrase; enter it."},
      {path("ca.pem"), path("station.pem"), path("station-locked.key"), "open sesame!", "",
       "The client key " + path("station-locked.key") + " cannot be unlocked with the pass phrase given."},
      {path("ca.pem"), "", path("station.key"), "", "", "A client key needs its certificate."},
      {path("ca.pem"), "", "", "", "mqtt,http", "The ALPN protocol name must be one name of at most 255 bytes."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.message);
    Open();
    TypeValid();
    SetCtrlVal(publishpanel, PUBLISHPANEL_TLS, 1);
    SetCtrlVal(publishpanel, PUBLISHPANEL_CAFILE, c.ca);
    SetCtrlVal(publishpanel, PUBLISHPANEL_CERTFILE, c.cert);
    SetCtrlVal(publishpanel, PUBLISHPANEL_KEYFILE, c.key);
    SetCtrlVal(publishpanel, PUBLISHPANEL_KEYPASS, c.passphrase);
    SetCtrlVal(publishpanel, PUBLISHPANEL_ALPN, c.alpn);
    dialogs().shown.clear();
    Ok();
    ASSERT_EQ(dialogs().shown.size(), 1u);
    EXPECT_EQ(dialogs().shown[0].text, c.message);
    EXPECT_TRUE(IsPanelVisible(publishpanel));
    EXPECT_FALSE(QFile::exists(QString::fromStdString(IniPath())));
  }
  // Without TLS a certificate has nothing to do.
  SetCtrlVal(publishpanel, PUBLISHPANEL_TLS, 0);
  SetCtrlVal(publishpanel, PUBLISHPANEL_CERTFILE, path("station.pem"));
  dialogs().shown.clear();
  Ok();
  ASSERT_EQ(dialogs().shown.size(), 1u);
  EXPECT_EQ(dialogs().shown[0].text, "A client certificate needs TLS.");
}
