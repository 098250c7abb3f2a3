/*
 * Builds the program's surroundings for one test and takes them down again. Setting up fills a
 * temporary folder with the bundles, makes it the project directory, installs scripted dialogs and
 * then loads and initialises the panels, in that order. Much of the state touched is global to the
 * process (links, panel handles, link times, the dialog provider), so tearing down must put it
 * back for the next test.
 */
#include "support/app_fixture.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QPointer>

#include "app/startup.h"
#include "monitor/data_files.h"
#include "platform/files.h"
#include "platform/panel_registry.h"
#include "platform/timeutil.h"
#include "platform/ui_runtime.h"
#include "scope/exchanges.h"
#include "scope/scope_state.h"
#include "sensor/link.h"
#include "ui/panel_handles.h"

namespace {
const char* const kBundles[] = {"VemoMonitoringV43.rcc", "VemoMonitoringConfV43.rcc", "VemoMonitoringToolsV43.rcc",
                                "VemoMonitoringPWCtrlV43.rcc"};
// Outlives the fixture objects, so the callbacks are registered once per process and not once per
// test.
bool g_callbacksRegistered = false;
}  // namespace

std::string BuildBinDir() { return QCoreApplication::applicationDirPath().toStdString(); }

void DeleteTopLevelWidgets(const std::function<bool(QWidget*)>& which) {
  // The list is copied first because deleting a window changes the set of top-level widgets.
  std::vector<QPointer<QWidget>> windows;
  for (QWidget* w : QApplication::topLevelWidgets()) windows.emplace_back(w);
  for (const QPointer<QWidget>& w : windows)
    if (w && which(w.data())) delete w.data();
}

bool CopyBundles(const std::string& dir, const std::string& skip) {
  for (const char* b : kBundles) {
    // The skipped bundle is just not copied; one already in dir stays there.
    if (skip == b) continue;
    const QString from = QDir(QString::fromStdString(BuildBinDir())).filePath(b);
    const QString to = QDir(QString::fromStdString(dir)).filePath(b);
    // QFile::copy does not overwrite, so an older copy has to go first.
    QFile::remove(to);
    if (!QFile::copy(from, to)) return false;
  }
  return true;
}

void AppFixture::SetUp() {
  dir_ = std::make_unique<QTemporaryDir>();
  ASSERT_TRUE(dir_->isValid());
  ASSERT_TRUE(CopyBundles(projDir()));
  SetProjectDir(projDir());
  auto scripted = std::make_unique<ScriptedDialogs>();
  // Taken before the move empties the unique_ptr; the fixture does not own the dialogs.
  dialogs_ = scripted.get();
  SetDialogProvider(std::move(scripted));
  if (!g_callbacksRegistered) {
    ASSERT_EQ(vemo::RegisterAllCallbacks(), "");
    // Set only after success: a failed assertion returns from SetUp, and the next test tries
    // again.
    g_callbacksRegistered = true;
  }
  ASSERT_TRUE(vemo::LoadAllPanels());
  vemo::InitAll();
  // Waits for answers that do not come, and settling times, are shortened in tests.
  vemo::linkTimes.reply = 1.0;
  vemo::linkTimes.calibSearchSettle = 0.05;
  vemo::linkTimes.calibFinalSettle = 0.2;
}

void AppFixture::TearDown() {
  vemo::CloseDataFiles();  // a run's files stay open until closed; the folder goes next
  vemo::scopePolling = 0;
  vemo::acceptHeldByTimeout = 0;
  for (vemo::Link& link : vemo::links) link.close();
  // Undoes the shortened times, which would otherwise carry over into the next test.
  vemo::linkTimes = vemo::LinkTimes{};
  for (int* h : {&vemo::mainpanel, &vemo::sensconfpanel, &vemo::prodparaconfpanel, &vemo::outputpathconfpanel,
                 &vemo::recordconfpanel, &vemo::comconfpanel, &vemo::parapanel, &vemo::calibpanel, &vemo::calibpanel2,
                 &vemo::gfpanel, &vemo::vecpanel, &vemo::interfacepanel, &vemo::scaleaxispanel, &vemo::passwordpanel,
                 &vemo::changepwpanel, &vemo::publishpanel})
    DiscardPanel(*h);
  SetDialogProvider(nullptr);
  dialogs_ = nullptr;
  QApplication::processEvents();
  SetProjectDir("");
}

// Needs the folder that SetUp creates, so it cannot be called from a fixture's constructor.
std::string AppFixture::projDir() const { return dir_->path().toStdString(); }
std::string AppFixture::path(const std::string& name) const { return MakePathname(projDir(), name); }

QWidget* AppFixture::widget(int panel, int control) { return ControlWidget(panel, control); }

void AppFixture::pump(double seconds) { DelayWithEventProcessing(seconds); }
