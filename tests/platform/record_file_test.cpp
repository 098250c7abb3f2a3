// A data file held open for a run: whole lines only, even at a full disk; one recorder per
// file; a file that leaves its path is noticed.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <functional>
#include <string>

#include "config/disk_full.h"
#include "platform/record_file.h"
#include "support/special_files.h"

namespace {

class RecordFileTest : public ::testing::Test {
 protected:
  std::string path(const std::string& name) const { return dir_.filePath(QString::fromStdString(name)).toStdString(); }
  static std::string Bytes(const std::string& p) {
    QFile f(QString::fromStdString(p));
    if (!f.open(QIODevice::ReadOnly)) return "<missing>";
    return f.readAll().toStdString();
  }
  static void Put(const std::string& p, const std::string& bytes) {
    QFile f(QString::fromStdString(p));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes.data(), qint64(bytes.size()));
  }
  QTemporaryDir dir_;
};

TEST_F(RecordFileTest, EachLineIsInTheFileForAnyReaderAsSoonAsItIsAppended) {
  RecordFile f;
  ASSERT_EQ(f.open(path("run.dat")), RecordFile::kOpened);
  ASSERT_TRUE(f.empty());
  ASSERT_TRUE(f.append("head\r\n"));
  EXPECT_EQ(Bytes(path("run.dat")), "head\r\n");
  ASSERT_TRUE(f.append("line 1\r\n"));
  EXPECT_EQ(Bytes(path("run.dat")), "head\r\nline 1\r\n");
  EXPECT_EQ(f.size(), 14);
  EXPECT_TRUE(f.isOpen());
}

// The disk fills inside a line: whatever part of a line went in is cut off again, each
// time, and once there is room again the next line follows the last whole one.
TEST_F(RecordFileTest, ALineThatGoesInOnlyPartlyIsTakenBackAndTheNextFollowsTheLastWholeOne) {
  RecordFile f;
  ASSERT_EQ(f.open(path("full.dat")), RecordFile::kOpened);
  ASSERT_TRUE(f.append("whole 1\r\n"));
  {
    config_test::DiskFull full(9 + 4);  // four bytes of the next line fit
    EXPECT_FALSE(f.append("cut off\r\n"));
    EXPECT_EQ(Bytes(path("full.dat")), "whole 1\r\n");
    EXPECT_FALSE(f.append("no room\r\n"));
    EXPECT_EQ(Bytes(path("full.dat")), "whole 1\r\n");
    EXPECT_EQ(f.size(), 9);
  }
  ASSERT_TRUE(f.append("whole 2\r\n"));
  EXPECT_EQ(Bytes(path("full.dat")), "whole 1\r\nwhole 2\r\n");
}

TEST_F(RecordFileTest, AFileAnotherRecorderHoldsIsRefusedAndLeftAsItIs) {
  Put(path("held.dat"), "another run\r\n");
  const int other = ::open(path("held.dat").c_str(), O_RDONLY | O_CLOEXEC);
  ASSERT_GE(other, 0);
  ASSERT_EQ(::flock(other, LOCK_EX | LOCK_NB), 0);
  RecordFile f;
  EXPECT_EQ(f.open(path("held.dat")), RecordFile::kHeldByOther);
  EXPECT_FALSE(f.isOpen());
  EXPECT_EQ(Bytes(path("held.dat")), "another run\r\n");
  ::close(other);

  // Let go, it opens without losing a byte; while open, a second recorder is kept out.
  ASSERT_EQ(f.open(path("held.dat")), RecordFile::kOpened);
  EXPECT_EQ(f.size(), 13);
  EXPECT_EQ(Bytes(path("held.dat")), "another run\r\n");
  RecordFile second;
  EXPECT_EQ(second.open(path("held.dat")), RecordFile::kHeldByOther);
}

TEST_F(RecordFileTest, ClosingWithDiscardDeletesOnlyAFileTheOpenMade) {
  Put(path("old.dat"), "old");
  RecordFile made, existing;
  ASSERT_EQ(made.open(path("new.dat")), RecordFile::kOpened);
  ASSERT_EQ(existing.open(path("old.dat")), RecordFile::kOpened);
  made.close(true);
  existing.close(true);
  EXPECT_FALSE(QFile::exists(QString::fromStdString(path("new.dat"))));
  EXPECT_EQ(Bytes(path("old.dat")), "old");
}

TEST_F(RecordFileTest, OnlyARegularFileIsOpenedAndNothingAtThePathHoldsTheOpenUp) {
  ASSERT_TRUE(QDir().mkdir(QString::fromStdString(path("folder.dat"))));
  Fifo withReader(path("read.fifo"), true);
  ASSERT_EQ(::mkfifo(path("lonely.fifo").c_str(), 0600), 0);
  for (const char* name : {"no/such/folder.dat", "folder.dat", "read.fifo", "lonely.fifo"}) {
    SCOPED_TRACE(name);
    RecordFile f;
    EXPECT_EQ(f.open(path(name)), RecordFile::kCannotOpen);
    EXPECT_FALSE(f.isOpen());
    EXPECT_FALSE(f.append("x\r\n"));
  }
}

// The folder goes away (a stick pulled, a folder renamed) and comes back; or the file is
// replaced by another of the same name.
TEST_F(RecordFileTest, AFileThatLeavesItsPathIsNoticedAndOpensAgainAppendingWhenBack) {
  ASSERT_TRUE(QDir().mkdir(QString::fromStdString(path("stick"))));
  RecordFile f;
  ASSERT_EQ(f.open(path("stick/run.dat")), RecordFile::kOpened);
  ASSERT_TRUE(f.append("line 1\r\n"));
  EXPECT_TRUE(f.stillAtItsPath());

  ASSERT_EQ(::rename(path("stick").c_str(), path("away").c_str()), 0);
  EXPECT_FALSE(f.stillAtItsPath());
  f.close();
  EXPECT_EQ(f.open(f.path()), RecordFile::kCannotOpen);
  ASSERT_EQ(::rename(path("away").c_str(), path("stick").c_str()), 0);
  ASSERT_EQ(f.open(f.path()), RecordFile::kOpened);
  ASSERT_TRUE(f.append("line 2\r\n"));
  EXPECT_EQ(Bytes(path("stick/run.dat")), "line 1\r\nline 2\r\n");

  ASSERT_TRUE(QFile::remove(QString::fromStdString(path("stick/run.dat"))));
  Put(path("stick/run.dat"), "another file");
  EXPECT_FALSE(f.stillAtItsPath());
}

}  // namespace
