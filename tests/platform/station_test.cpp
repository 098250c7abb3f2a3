// The station folder, the folder of the read-only parts and the plant's settings folder,
// for a build, a copy and an installed program; and where installation settings are read.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "platform/files.h"
#include "platform/installation.h"
#include "platform/station.h"

namespace {

// Runs ResolveProgramFolders on a table of inputs and compares each resulting folder. Without a
// chosen station, a build uses its own folder if that is writable and the user's data folder if
// not, while an installed program uses the data folder even when it could write beside itself. A
// chosen station wins over both.
TEST(Station, FoldersOfABuildACopyAndAnInstalledProgram) {
  // An installed tree needs <prefix>/share/vemo-monitoring next to <prefix>/bin.
  QTemporaryDir tmp;
  ASSERT_TRUE(tmp.isValid());
  const std::string t = tmp.path().toStdString();
  ASSERT_TRUE(QDir().mkpath(tmp.filePath("opt/line/bin")));
  ASSERT_TRUE(QDir().mkpath(tmp.filePath("opt/line/share/vemo-monitoring")));
  // Also named bin, but with no share folder beside it, so it must count as a build and not as
  // installed.
  ASSERT_TRUE(QDir().mkpath(tmp.filePath("build/bin")));
  // Neither of these two folders is created: the results are compared as paths only.
  const std::string xdgHome = t + "/xdg";
  const std::string home = t + "/home";
  struct Expected {
    std::string station, resources, plantConfig;
  };
  // The relative choice "st2/" is expected as an absolute path from the current folder, without
  // its trailing slash. The plant's folder is etc below the install prefix, here opt/line, and
  // stays empty for a build or a copy.
  const struct {
    const char* what;
    StationInputs in;
    Expected expected;
  } cases[] = {
      {"build folder", {t + "/build/bin", "", "", home, true}, {t + "/build/bin", t + "/build/bin", ""}},
      {"build folder, station chosen",
       {t + "/build/bin", "st2/", "", home, true},
       {QDir::current().absoluteFilePath("st2").toStdString(), t + "/build/bin", ""}},
      {"read-only copy",
       {t + "/build/bin", "", "", home, false},
       {home + "/.local/share/vemo-monitoring", t + "/build/bin", ""}},
      {"installed, writable as for root",
       {t + "/opt/line/bin", "", "", home, true},
       {home + "/.local/share/vemo-monitoring", t + "/opt/line/share/vemo-monitoring",
        t + "/opt/line/etc/vemo-monitoring"}},
      {"installed, XDG_DATA_HOME",
       {t + "/opt/line/bin", "", xdgHome, home, false},
       {xdgHome + "/vemo-monitoring", t + "/opt/line/share/vemo-monitoring", t + "/opt/line/etc/vemo-monitoring"}},
      {"installed, relative XDG_DATA_HOME is ignored",
       {t + "/opt/line/bin", "", "xdg", home, false},
       {home + "/.local/share/vemo-monitoring", t + "/opt/line/share/vemo-monitoring",
        t + "/opt/line/etc/vemo-monitoring"}},
      {"installed, station chosen",
       {t + "/opt/line/bin", t + "/press7", xdgHome, home, false},
       {t + "/press7", t + "/opt/line/share/vemo-monitoring", t + "/opt/line/etc/vemo-monitoring"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const ProgramFolders f = ResolveProgramFolders(c.in);
    EXPECT_EQ(f.station, c.expected.station);
    EXPECT_EQ(f.resources, c.expected.resources);
    EXPECT_EQ(f.plantConfig, c.expected.plantConfig);
    EXPECT_EQ(f.program, c.in.exeDir);
    EXPECT_FALSE(f.why.empty());
  }
  // The operator learns why a copy's files are not beside it.
  const ProgramFolders copy = ResolveProgramFolders({t + "/build/bin", "", "", home, false});
  EXPECT_EQ(copy.why, "the program's folder " + t + "/build/bin cannot be written");
}

// Takes PrepareStation through one folder it can create and two it must refuse, each with its own
// message in problem.
TEST(Station, PrepareCreatesTheStationAndRefusesWhatCannotBeOne) {
  QTemporaryDir tmp;
  ASSERT_TRUE(tmp.isValid());
  std::string problem;
  // None of a, b and station exists yet, so the whole chain has to be made.
  const std::string nested = tmp.filePath("a/b/station").toStdString();
  SetStationChoice(nested);
  EXPECT_TRUE(PrepareStation(&problem)) << problem;
  EXPECT_TRUE(DirectoryExists(nested));
  EXPECT_EQ(GetProjectDir(), nested);

  // A plain file takes the name, so no folder can be made there.
  QFile blocker(tmp.filePath("file"));
  ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
  blocker.close();
  SetStationChoice(tmp.filePath("file").toStdString());
  EXPECT_FALSE(PrepareStation(&problem));
  EXPECT_NE(problem.find("cannot be created"), std::string::npos) << problem;

  if (::geteuid() != 0) {  // root writes anywhere
    // This folder exists and can be listed but not written (mode 0555), so the refusal must come
    // from the write check and not from creation.
    const QString locked = tmp.filePath("locked");
    ASSERT_TRUE(QDir().mkdir(locked));
    ::chmod(locked.toUtf8().constData(), 0555);
    SetStationChoice(locked.toStdString());
    EXPECT_FALSE(PrepareStation(&problem));
    EXPECT_NE(problem.find("not writable"), std::string::npos) << problem;
  }
  // PrepareStation takes no folder as an argument and uses the choice set before it, so the last
  // choice must not be left for later tests.
  SetStationChoice("");
}

// Creates or replaces a small file. The QFile is closed when the function returns, so a lookup
// right after it sees the whole text. A failed ASSERT ends only this helper, not the calling test.
void Write(const QString& path, const char* text) {
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write(text);
}

TEST(Station, InstallationSettingsComeFromThePlantFirstThenTheStation) {
  QTemporaryDir plant, station;
  ASSERT_TRUE(plant.isValid() && station.isValid());
  // Puts the two temporary folders in place of the program's own until the call with nullopt at
  // the end.
  SetProgramFolders(
      ProgramFolders{station.path().toStdString(), station.path().toStdString(), plant.path().toStdString(), {}, {}});
  Write(plant.filePath("Installation.ini"), "[Branding]\nBranding = 4\n");
  // Differs from the plant's file on purpose: Branding stands before any section and lines end in
  // CR LF. The key must still be found, and the value must keep its inner space but not the CR.
  Write(station.filePath("Installation.ini"), "Branding = 9\r\n[Password]\r\nInitialPassword = Station Pass\r\n");
  std::string value, path;
  ASSERT_TRUE(FindInstallationSetting("Branding", &value, &path));
  EXPECT_EQ(value, "4");
  EXPECT_EQ(path, plant.filePath("Installation.ini").toStdString());
  ASSERT_TRUE(FindInstallationSetting("InitialPassword", &value, &path));
  EXPECT_EQ(value, "Station Pass") << "a key the plant does not set comes from the station";
  EXPECT_EQ(path, station.filePath("Installation.ini").toStdString());
  EXPECT_FALSE(FindInstallationSetting("Missing", &value, &path));

  // Without the plant's file the station's setting holds.
  QFile::remove(plant.filePath("Installation.ini"));
  // No reload is asked for between removal and lookup, so a lookup must notice by itself that the
  // plant's file is gone.
  ASSERT_TRUE(FindInstallationSetting("Branding", &value, &path));
  EXPECT_EQ(value, "9");
  // Ends the override before the temporary folders are deleted, so later tests do not look in
  // folders that no longer exist.
  SetProgramFolders(std::nullopt);
}

}  // namespace
