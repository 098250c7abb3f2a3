// The program as a test sees it: panels loaded from the real bundles, the program's
// directory a fresh temporary folder, dialogs scripted.
#pragma once

#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <QWidget>
#include <functional>
#include <memory>
#include <string>

#include "platform/dialogs.h"

class AppFixture : public ::testing::Test {
 public:
  // The widget of a constant on a panel, for driving it as a user would.
  static QWidget* widget(int panel, int control);
  // Runs the event loop for a while (data arriving, repaints).
  static void pump(double seconds);

 protected:
  void SetUp() override;
  void TearDown() override;

  ScriptedDialogs& dialogs() { return *dialogs_; }
  std::string projDir() const;
  std::string path(const std::string& name) const;

 private:
  std::unique_ptr<QTemporaryDir> dir_;
  ScriptedDialogs* dialogs_ = nullptr;
};

// Copies the four panel bundles from the build's program folder into dir.
bool CopyBundles(const std::string& dir, const std::string& skip = "");
// The folder of the program and the bundles in this build.
std::string BuildBinDir();
// Deletes the top-level widgets that `which` picks, through guarded pointers: a window
// deleted takes the top-level widgets it owns (a menu, a dialog) with it.
void DeleteTopLevelWidgets(const std::function<bool(QWidget*)>& which);
