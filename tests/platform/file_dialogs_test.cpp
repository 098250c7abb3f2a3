// The program's file dialogs as the user meets them: a save is a save dialog that lists no
// settings file of the program; the final name is checked before anything is written.
#include <gtest/gtest.h>

#include <QAbstractProxyModel>
#include <QApplication>
#include <QFile>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QTemporaryDir>
#include <QTimer>
#include <functional>

#include "platform/dialogs.h"
#include "platform/files.h"

namespace {

class FileDialogs : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir_.isValid());
    SetProjectDir(dir_.path().toStdString());
    KeepOutOfFileDialogs("ComPorts.ini");
    for (const char* name : {"ComPorts.ini", "victim.cfg", "Parameter.ini"}) Write(name, "old");
  }
  void TearDown() override {
    SetDialogProvider(nullptr);
    SetProjectDir("");
  }
  std::string Path(const char* name) const { return dir_.filePath(name).toStdString(); }
  void Write(const char* name, const char* text) {
    QFile f(QString::fromStdString(Path(name)));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(text);
  }
  // Runs `look` on the Qt file dialog once it is up, then cancels it.
  static void WhenShown(std::function<void(QFileDialog*)> look) {
    auto* poll = new QTimer;
    QObject::connect(poll, &QTimer::timeout, [poll, look] {
      auto* dlg = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
      if (!dlg || !dlg->isVisible()) return;
      poll->stop();
      poll->deleteLater();
      look(dlg);
      dlg->reject();
    });
    poll->start(5);
  }
  QTemporaryDir dir_;
};

TEST_F(FileDialogs, SaveButtonsOpenSaveDialogsAndLoadButtonsOpenDialogs) {
  SetDialogProvider(nullptr);  // the real Qt dialogs
  for (int button : {VAL_SAVE_BUTTON, VAL_LOAD_BUTTON}) {
    SCOPED_TRACE(button);
    QFileDialog::AcceptMode mode = QFileDialog::AcceptOpen;
    QFileDialog::FileMode files = QFileDialog::Directory;
    bool hidesSettings = false;
    WhenShown([&](QFileDialog* dlg) {
      mode = dlg->acceptMode();
      files = dlg->fileMode();
      // The listing goes through a filter that drops the program's settings files.
      auto* proxy = dlg->proxyModel();
      auto* model = proxy ? qobject_cast<QFileSystemModel*>(proxy->sourceModel()) : nullptr;
      if (model) {
        const QModelIndex settings = model->index(QString::fromStdString(Path("ComPorts.ini")));
        const QModelIndex other = model->index(QString::fromStdString(Path("Parameter.ini")));
        hidesSettings =
            settings.isValid() && !proxy->mapFromSource(settings).isValid() && proxy->mapFromSource(other).isValid();
      }
    });
    std::string chosen;
    EXPECT_EQ(FileSelectPopup(dir_.path().toStdString(), "Parameter.ini", "*.ini", "Parameter", button, true, true,
                              true, &chosen),
              VAL_NO_FILE_SELECTED);
    EXPECT_EQ(mode, button == VAL_SAVE_BUTTON ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    EXPECT_EQ(files, button == VAL_SAVE_BUTTON ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    EXPECT_TRUE(hidesSettings);
  }
}

// What the save dialog's answer becomes: replaced only on a yes, the settings refused,
// the extension rule applied before the question.
TEST_F(FileDialogs, ASaveOverAnExistingFileAsksAndTheSettingsFilesAreRefused) {
  const struct {
    const char* typed;
    int answer;  // to the replace question, -1 when none is asked
    int result;
    std::string path;
  } cases[] = {
      {"victim.cfg", 0, VAL_NO_FILE_SELECTED, ""},
      {"victim.cfg", 1, VAL_EXISTING_FILE_SELECTED, Path("victim.cfg")},
      {"victim", 0, VAL_NO_FILE_SELECTED, ""},
      {"fresh.cfg", -1, VAL_NEW_FILE_SELECTED, Path("fresh.cfg")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.typed) + " " + std::to_string(c.answer));
    auto scripted = std::make_unique<ScriptedDialogs>();
    ScriptedDialogs& d = *scripted;
    SetDialogProvider(std::move(scripted));
    d.fileAnswers = {Path(c.typed)};
    if (c.answer >= 0) d.confirmAnswers = {c.answer};
    std::string chosen;
    EXPECT_EQ(FileSelectPopup(dir_.path().toStdString(), "calib.cfg", "*.cfg", "calib", VAL_SAVE_BUTTON, true, true,
                              true, &chosen),
              c.result);
    if (c.result != VAL_NO_FILE_SELECTED) {
      EXPECT_EQ(chosen, c.path);
    }
    EXPECT_EQ(d.sawText(ReplaceFileQuestion(Path("victim.cfg"))), c.answer >= 0);
    EXPECT_TRUE(d.fileRequests[0].saving);
  }

  // The program's own settings: refused by name in its folder, whatever the answer would be.
  auto scripted = std::make_unique<ScriptedDialogs>();
  ScriptedDialogs& d = *scripted;
  SetDialogProvider(std::move(scripted));
  d.fileAnswers = {Path("ComPorts.ini")};
  std::string chosen;
  EXPECT_EQ(FileSelectPopup(dir_.path().toStdString(), "Parameter.ini", "*.ini", "Parameter", VAL_SAVE_BUTTON, true,
                            true, true, &chosen),
            VAL_NO_FILE_SELECTED);
  EXPECT_EQ(d.countTitled("ATTENTION!"), 1);
  EXPECT_FALSE(IsKeptOutOfFileDialogs(dir_.filePath("sub/ComPorts.ini").toStdString()));

  // Loading is no save: nothing is asked.
  d.shown.clear();
  d.fileAnswers = {Path("victim.cfg")};
  EXPECT_EQ(FileSelectPopup(dir_.path().toStdString(), "calib.cfg", "*.cfg", "calib", VAL_LOAD_BUTTON, true, true, true,
                            &chosen),
            VAL_EXISTING_FILE_SELECTED);
  EXPECT_EQ(d.shown.size(), 1u);
}

}  // namespace
