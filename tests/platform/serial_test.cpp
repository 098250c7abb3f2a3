// Serial ports over real pseudo-terminals, reached through ComPorts.ini.
#include <fcntl.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <termios.h>
#undef CTRL  // the terminal headers' control-key macro; the controls list names its own
#include <unistd.h>

#include <QFile>

#include "platform/files.h"
#include "platform/serial.h"
#include "platform/timeutil.h"
#include "platform/ui_runtime.h"
#include "support/app_fixture.h"
#include "support/special_files.h"

namespace {

// Plays the device at the far end of COM7. openpty makes a connected pair: the tests read and
// write master_, while the port opens the slave side by the name that ComPorts.ini gives.
class SerialPort : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir_.isValid());
    SetProjectDir(dir_.path().toStdString());
    ASSERT_EQ(openpty(&master_, &slave_, name_, nullptr, nullptr), 0);
    // On Linux both ends share one set of terminal settings. Raw mode turns off echo, line
    // buffering and newline changes, so bytes pass exactly as sent.
    termios t{};
    tcgetattr(master_, &t);
    cfmakeraw(&t);
    tcsetattr(master_, TCSANOW, &t);
    QFile ini(dir_.filePath("ComPorts.ini"));
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
    // The comment, section header, blank line and spaces around the equals sign are there on
    // purpose: the mapping must be found among them.
    ini.write(QString("; test ports\n[ports]\n\nCOM7 = %1\n").arg(name_).toUtf8());
  }
  void TearDown() override {
    CloseCom(7);
    // A test that closes an end itself sets it to -1, so no descriptor is closed twice.
    if (master_ >= 0) close(master_);
    if (slave_ >= 0) close(slave_);
    SetProjectDir("");
  }
  // Runs the event loop until the port holds the wanted bytes or two seconds pass. It returns the
  // last count, which may be short or a negative error, so callers compare it.
  int WaitForQueue(int port, int bytes) {
    const double start = Timer();
    int n = 0;
    while ((n = GetInQLen(port)) < bytes && Timer() - start < 2.0) ProcessSystemEventsWaiting();
    return n;
  }
  QTemporaryDir dir_;
  int master_ = -1, slave_ = -1;
  char name_[128] = {};
};

TEST_F(SerialPort, ComPortsIniMapsTheNumberToADevice) {
  EXPECT_EQ(ComPortDevice(7), name_);
  // COM3 is not in the file and falls back to the default, numbered one lower: 3 gives ttyS2.
  EXPECT_EQ(ComPortDevice(3), "/dev/ttyS2");
}

// ComPorts.ini is read only as a regular file of a size that fits its few lines; anything
// else is not read and the ports keep their default devices.
TEST_F(SerialPort, ComPortsIniThatIsNoPlainSmallFileIsNotRead) {
  const QString ini = dir_.filePath("ComPorts.ini");
  QFile::remove(ini);
  {
    Fifo fifo(ini.toStdString(), false);
    EXPECT_EQ(ComPortDevice(7), "/dev/ttyS6");
  }
  QFile big(ini);
  ASSERT_TRUE(big.open(QIODevice::WriteOnly));
  big.write(QString("COM7 = %1\n").arg(name_).toUtf8());
  // The mapping in the first line is valid; only the 71680 bytes of padding after it make the file
  // too big, so COM7 falls back to ttyS6.
  big.write(QByteArray(70 * 1024, ';'));
  big.close();
  EXPECT_EQ(ComPortDevice(7), "/dev/ttyS6");
}

TEST_F(SerialPort, BytesBothWaysAndQueueLength) {
  ASSERT_EQ(OpenComConfig(7, "", 19200, COM_NO_PARITY, 8, 1, 1024, 1024), 0);
  const char out[] = "0123456789";
  EXPECT_EQ(ComWrt(7, out, 10), 10);
  char got[16] = {};
  int n = 0;
  for (double start = Timer(); n < 10 && Timer() - start < 2.0;) {
    const int r = int(read(master_, got + n, sizeof got - n));
    if (r > 0) n += r;
  }
  EXPECT_EQ(std::string(got, 10), "0123456789");

  ASSERT_EQ(write(master_, "abcdefghijklmnopqrstuvwxyz0123456789", 36), 36);
  EXPECT_EQ(WaitForQueue(7, 36), 36);
  char in[64] = {};
  EXPECT_EQ(ComRd(7, in, 36), 36);
  EXPECT_EQ(std::string(in, 36), "abcdefghijklmnopqrstuvwxyz0123456789");
  EXPECT_EQ(GetInQLen(7), 0);

  ASSERT_EQ(write(master_, "stale", 5), 5);
  EXPECT_EQ(WaitForQueue(7, 5), 5);
  // The flush comes after the five bytes are known to be queued; bytes arriving later would not be
  // covered by it.
  FlushInQ(7);
  EXPECT_EQ(GetInQLen(7), 0);
}

// A device that sends while nobody reads: the port holds a few queues' worth, the newest.
TEST_F(SerialPort, UnreadBytesAreBoundedAndTheNewestKept) {
  ASSERT_EQ(OpenComConfig(7, "", 19200, COM_NO_PARITY, 8, 1, 1024, 1024), 0);
  // Writing and fetching share this thread, so a write that blocked on a full terminal buffer
  // would never be relieved.
  fcntl(master_, F_SETFL, fcntl(master_, F_GETFL) | O_NONBLOCK);
  std::string sent;
  // Each run of 26 letters starts one further on (A at 0, B at 26), so lost or shifted bytes show
  // in the comparison below.
  for (int i = 0; i < 20000; ++i) sent += char('A' + (i * 7 + i / 26) % 26);
  std::size_t written = 0;
  const double start = Timer();
  int pending = 1;
  // Waits until the terminal is drained too. Otherwise the newest bytes could still be outside the
  // port and the tail would not match.
  while ((written < sent.size() || pending > 0) && Timer() - start < 10.0) {
    if (written < sent.size()) {
      const ssize_t n = write(master_, sent.data() + written, std::min<std::size_t>(512, sent.size() - written));
      if (n > 0) written += std::size_t(n);
    }
    ProcessSystemEventsWaiting();
    ioctl(slave_, FIONREAD, &pending);  // bytes the port has not fetched from the device yet
  }
  ASSERT_EQ(written, sent.size());
  std::string held;
  char chunk[1024];
  for (int n; (n = ComRd(7, chunk, sizeof chunk)) > 0;) held.append(chunk, std::size_t(n));
  EXPECT_LE(held.size(), 4096u);
  EXPECT_GE(held.size(), 1024u);
  // If 4096 bytes are held, they must equal the 20000 sent from position 15904 on.
  EXPECT_EQ(held, sent.substr(sent.size() - held.size()));
}

TEST_F(SerialPort, OpeningErrorsHaveTheirCodes) {
  EXPECT_EQ(OpenComConfig(0, "", 19200, 0, 8, 1, 1024, 1024), kComInvalidPortNumber);
  EXPECT_EQ(OpenComConfig(9, "/dev/does-not-exist", 19200, 0, 8, 1, 1024, 1024), kComNoPortFound);
  EXPECT_EQ(GetInQLen(9), kComPortNotOpen);
}

TEST_F(SerialPort, AVanishedDeviceIsClosedOnItsFirstError) {
  ASSERT_EQ(OpenComConfig(7, "", 19200, COM_NO_PARITY, 8, 1, 1024, 1024), 0);
  close(master_);
  master_ = -1;
  close(slave_);
  slave_ = -1;
  const double start = Timer();
  while (GetInQLen(7) >= 0 && Timer() - start < 2.0) ProcessSystemEventsWaiting();
  // The code for a port that is not open, not a read error, shows that the port was closed.
  EXPECT_EQ(GetInQLen(7), kComPortNotOpen);
  EXPECT_EQ(ComWrt(7, "x", 1), kComPortNotOpen);
}

}  // namespace
