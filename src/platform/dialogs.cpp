/*
 * Puts up the program's blocking dialogs through one replaceable provider. The popup functions
 * forward to whatever Dialogs() returns: QtDialogs at first, or a provider installed by
 * SetDialogProvider or SwapDialogProvider, such as ScriptedDialogs, which records each request and
 * answers from queues. FileSelectPopup applies its extension, settings-file and replace rules
 * after the provider has answered, so they hold for every provider. The names given to
 * KeepOutOfFileDialogs sit in one set that both the listing filter and the save check read, so
 * register them before a dialog opens.
 */
#include "platform/dialogs.h"

#include <QApplication>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QGuiApplication>
#include <QInputDialog>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QSet>
#include <QSortFilterProxyModel>

#include "platform/files.h"

namespace {
// Built on first use, so the order of static initialisation does not matter. It holds bare file
// names, matched case-sensitively; the folder is tested apart, by InProjectDir.
QSet<QString>& KeptOut() {
  static QSet<QString> names;
  return names;
}

// Looks only at the folder directly holding the file, so a file of the same name in a subfolder
// does not count.
bool InProjectDir(const QFileInfo& info) { return info.absoluteDir() == QDir(QString::fromStdString(GetProjectDir())); }

// Leaves the program's own settings files out of a file dialog's listing.
class KeepOutFilter : public QSortFilterProxyModel {
 public:
  using QSortFilterProxyModel::QSortFilterProxyModel;
  // A row is hidden only if it is a file, its name is registered and it lies in the project
  // folder. With "a.ini" registered, sub/a.ini and a folder called a.ini are still listed.
  bool filterAcceptsRow(int row, const QModelIndex& parent) const override {
    auto* model = qobject_cast<QFileSystemModel*>(sourceModel());
    if (!model) return true;
    // The row and parent belong to the source model, so the index must come from that model and
    // not from this proxy.
    const QFileInfo info = model->fileInfo(model->index(row, 0, parent));
    return info.isDir() || !KeptOut().contains(info.fileName()) || !InProjectDir(info);
  }
};

// Qt dialogs, application-modal over whatever window is active.
class QtDialogs : public DialogProvider {
 public:
  void message(const std::string& title, const std::string& text) override {
    // With no active window the parent is null; exec() still makes the box modal.
    QMessageBox box(QMessageBox::NoIcon, QString::fromStdString(title), QString::fromStdString(text), QMessageBox::Ok,
                    QApplication::activeWindow());
    box.exec();
  }
  int confirm(const std::string& title, const std::string& text) override {
    QMessageBox box(QMessageBox::Question, QString::fromStdString(title), QString::fromStdString(text),
                    QMessageBox::Yes | QMessageBox::No, QApplication::activeWindow());
    // Escape or closing the box counts as No, the button Qt picks as the escape button here, and
    // gives 0.
    return box.exec() == QMessageBox::Yes ? 1 : 0;
  }
  int ask(const std::string& title, const std::string& text, const std::string& yes, const std::string& no) override {
    QMessageBox box(QMessageBox::Question, QString::fromStdString(title), QString::fromStdString(text),
                    QMessageBox::NoButton, QApplication::activeWindow());
    // Buttons with custom texts have no standard code for exec() to return, so the pointer is kept
    // and compared with clickedButton(). The single RejectRole button also serves Escape, so
    // closing the box gives 0.
    QPushButton* yesButton = box.addButton(QString::fromStdString(yes), QMessageBox::AcceptRole);
    // The cautious answer is the default: a Return meant for another window takes no step.
    box.setDefaultButton(box.addButton(QString::fromStdString(no), QMessageBox::RejectRole));
    box.exec();
    return box.clickedButton() == yesButton ? 1 : 0;
  }
  int choose(const std::string& title, const std::string& text, const std::vector<std::string>& answers,
             int defaultIndex) override {
    QMessageBox box(QMessageBox::Question, QString::fromStdString(title), QString::fromStdString(text),
                    QMessageBox::NoButton, QApplication::activeWindow());
    // Kept in the order of the answers, because the position here is the index returned, wherever
    // the style places the buttons on screen.
    std::vector<QPushButton*> buttons;
    for (const std::string& a : answers)
      buttons.push_back(box.addButton(QString::fromStdString(a), QMessageBox::ActionRole));
    // An index outside the list, such as -1, sets no default and leaves that choice to Qt.
    if (defaultIndex >= 0 && defaultIndex < int(buttons.size()))
      box.setDefaultButton(buttons[std::size_t(defaultIndex)]);
    // Escape and the window's close button need an escape button; a hidden one stands for
    // "none of the answers".
    QPushButton* none = box.addButton(QMessageBox::Cancel);
    none->hide();
    box.setEscapeButton(none);
    box.exec();
    // The hidden button is not in the list, so Escape falls through to -1. With three answers,
    // clicking the second returns 1.
    for (std::size_t i = 0; i < buttons.size(); ++i)
      if (box.clickedButton() == buttons[i]) return int(i);
    return -1;
  }
  int prompt(const std::string& title, const std::string& text, std::string* answer, int maxLength) override {
    bool ok = false;
    QString s = QInputDialog::getText(QApplication::activeWindow(), QString::fromStdString(title),
                                      QString::fromStdString(text), QLineEdit::Normal, {}, &ok);
    // The flag tells a cancel from an empty text confirmed with OK, since both give an empty
    // string. On cancel *answer stays as it was.
    if (!ok) return 0;
    // getText has no length limit of its own, so the text is cut afterwards: with maxLength 3,
    // "abcd" becomes "abc". Zero or less means no limit.
    if (maxLength > 0) s.truncate(maxLength);
    *answer = s.toStdString();
    return 1;
  }
  int fileSelect(const FileSelectRequest& r, std::string* path) override {
    QFileDialog dlg(QApplication::activeWindow(), QString::fromStdString(r.title),
                    QString::fromStdString(r.defaultDirectory));
    dlg.setNameFilter(QString::fromStdString(r.fileTypeList));
    dlg.selectFile(QString::fromStdString(r.defaultFileSpec));
    // Our own dialog (not the desktop's) so that the settings files can be left out.
    dlg.setOption(QFileDialog::DontUseNativeDialog, true);
    // A proxy model takes effect only in Qt's own widget dialog, so this follows the option above.
    // The dialog is the filter's parent and deletes it.
    dlg.setProxyModel(new KeepOutFilter(&dlg));
    dlg.setAcceptMode(r.saving ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    // AnyFile lets a save name a file that does not exist yet; ExistingFile makes the dialog
    // insist on one that does.
    dlg.setFileMode(r.saving ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    // ReadOnly turns off creating folders, and with it renaming and deleting in the listing. It
    // does not limit which file can be chosen.
    dlg.setOption(QFileDialog::ReadOnly, !r.allowMakeDirectory);
    // FileSelectPopup asks before replacing, once the extension rule has made the final name.
    dlg.setOption(QFileDialog::DontConfirmOverwrite, true);
    // Takes what follows the last dot: "*.ini" gives "ini", while "*.*" gives "*" and sets no
    // suffix. Qt adds the default suffix only to a name without an extension, so "p.txt" passes
    // unchanged and is left to FileSelectPopup.
    const QString suffix = QString::fromStdString(r.fileTypeList).section('.', -1);
    if (r.restrictExtension && !suffix.contains('*')) dlg.setDefaultSuffix(suffix);
    if (dlg.exec() != QDialog::Accepted || dlg.selectedFiles().isEmpty()) return VAL_NO_FILE_SELECTED;
    const QString chosen = dlg.selectedFiles().first();
    *path = chosen.toStdString();
    // Tested on the name handed back, with any default suffix already added.
    return QFileInfo::exists(chosen) ? VAL_EXISTING_FILE_SELECTED : VAL_NEW_FILE_SELECTED;
  }
  std::vector<std::string> filesSelect(const FileSelectRequest& r) override {
    QFileDialog dlg(QApplication::activeWindow(), QString::fromStdString(r.title),
                    QString::fromStdString(r.defaultDirectory));
    dlg.setNameFilter(QString::fromStdString(r.fileTypeList));
    dlg.setOption(QFileDialog::DontUseNativeDialog, true);
    dlg.setProxyModel(new KeepOutFilter(&dlg));
    dlg.setAcceptMode(QFileDialog::AcceptOpen);
    // ExistingFiles allows several files to be marked at once. Of the request, only the title,
    // directory and type list are used here.
    dlg.setFileMode(QFileDialog::ExistingFiles);
    std::vector<std::string> paths;
    if (dlg.exec() == QDialog::Accepted)
      for (const QString& f : dlg.selectedFiles()) paths.push_back(f.toStdString());
    return paths;
  }
  int dirSelect(const std::string& start, const std::string& title, std::string* path) override {
    const QString dir = QFileDialog::getExistingDirectory(QApplication::activeWindow(), QString::fromStdString(title),
                                                          QString::fromStdString(start));
    // An empty string means cancelled, and *path is then left alone.
    if (dir.isEmpty()) return 0;
    *path = dir.toStdString();
    return 1;
  }
  int selectPrinter(std::string* printerName) override {
    QPrinter printer;
    QPrintDialog dlg(&printer, QApplication::activeWindow());
    // The dialog writes the choice into the printer object, so it is read only after acceptance.
    // The prefix lets the caller tell a file from a printer: output to /tmp/a.pdf gives
    // "PDF:/tmp/a.pdf".
    if (dlg.exec() != QDialog::Accepted) return 0;
    *printerName = printer.outputFormat() == QPrinter::PdfFormat ? "PDF:" + printer.outputFileName().toStdString()
                                                                 : printer.printerName().toStdString();
    return 1;
  }
};

// Returns a reference to the owning pointer so that SetDialogProvider can assign through it. The
// Qt provider is made on first use.
std::unique_ptr<DialogProvider>& Provider() {
  static std::unique_ptr<DialogProvider> p = std::make_unique<QtDialogs>();
  return p;
}

// An empty queue and a queued "" give the same result, which the file, folder and printer dialogs
// take as a cancel.
std::string PopFront(std::deque<std::string>& q) {
  if (q.empty()) return {};
  std::string s = q.front();
  q.pop_front();
  return s;
}
}  // namespace

bool DialogsCanBeSeen() {
  const QString platform = QGuiApplication::platformName();
  // The name is empty while no QGuiApplication exists, and that counts as not visible.
  return !platform.isEmpty() && platform != "offscreen" && platform != "minimal";
}

// SetDialogProvider destroys the provider it replaces, so fetch this reference afresh for each use
// instead of storing it.
DialogProvider& Dialogs() { return *Provider(); }
void SetDialogProvider(std::unique_ptr<DialogProvider> provider) {
  // Null brings the Qt dialogs back, so the pointer that Dialogs() dereferences is not left empty.
  Provider() = provider ? std::move(provider) : std::make_unique<QtDialogs>();
}
std::unique_ptr<DialogProvider> SwapDialogProvider(std::unique_ptr<DialogProvider> provider) {
  // Moved out first, because the assignment in SetDialogProvider would otherwise destroy the old
  // provider.
  std::unique_ptr<DialogProvider> old = std::move(Provider());
  SetDialogProvider(std::move(provider));
  return old;
}

void ScriptedDialogs::message(const std::string& title, const std::string& text) {
  shown.push_back({"message", title, text});
}
// Also answers AskPopup: this class does not override ask(), whose base version calls confirm().
// Such questions are recorded as "confirm" and use the same queue.
int ScriptedDialogs::confirm(const std::string& title, const std::string& text) {
  shown.push_back({"confirm", title, text});
  if (confirmAnswers.empty()) return 1;
  const int a = confirmAnswers.front();
  confirmAnswers.pop_front();
  return a;
}
int ScriptedDialogs::choose(const std::string& title, const std::string& text, const std::vector<std::string>&,
                            int defaultIndex) {
  shown.push_back({"choose", title, text});
  if (chooseAnswers.empty()) return defaultIndex;
  // The queued index is returned unchecked, so -1 can play the part of Escape.
  const int a = chooseAnswers.front();
  chooseAnswers.pop_front();
  return a;
}
int ScriptedDialogs::prompt(const std::string& title, const std::string& text, std::string* answer, int maxLength) {
  shown.push_back({"prompt", title, text});
  // Tested before PopFront, so that a queued "" stands for an empty text that was confirmed and
  // returns 1.
  if (promptAnswers.empty()) return 0;
  *answer = PopFront(promptAnswers);
  if (maxLength > 0 && int(answer->size()) > maxLength) answer->resize(maxLength);
  return 1;
}
int ScriptedDialogs::fileSelect(const FileSelectRequest& request, std::string* path) {
  // The record's text is the default file name; the whole request goes to fileRequests. Calls to
  // filesSelect arrive here too, through the base class.
  shown.push_back({"file", request.title, request.defaultFileSpec});
  fileRequests.push_back(request);
  const std::string answer = PopFront(fileAnswers);
  if (answer.empty()) return VAL_NO_FILE_SELECTED;
  *path = answer;
  // Looks at the real disk, so a test that wants an existing file must create it first.
  return QFileInfo::exists(QString::fromStdString(answer)) ? VAL_EXISTING_FILE_SELECTED : VAL_NEW_FILE_SELECTED;
}
int ScriptedDialogs::dirSelect(const std::string& start, const std::string& title, std::string* path) {
  shown.push_back({"dir", title, start});
  const std::string answer = PopFront(dirAnswers);
  if (answer.empty()) return 0;
  *path = answer;
  return 1;
}
int ScriptedDialogs::selectPrinter(std::string* printerName) {
  shown.push_back({"printer", "", ""});
  const std::string answer = PopFront(printerAnswers);
  if (answer.empty()) return 0;
  *printerName = answer;
  return 1;
}
int ScriptedDialogs::countTitled(const std::string& title) const {
  int n = 0;
  for (const auto& s : shown) n += s.title == title;
  return n;
}
// The whole text must match; a part of it is not enough.
bool ScriptedDialogs::sawText(const std::string& text) const {
  for (const auto& s : shown)
    if (s.text == text) return true;
  return false;
}

int MessagePopup(const std::string& title, const std::string& text) {
  Dialogs().message(title, text);
  return 0;
}
int ConfirmPopup(const std::string& title, const std::string& text) { return Dialogs().confirm(title, text); }
int AskPopup(const std::string& title, const std::string& text, const std::string& yes, const std::string& no) {
  return Dialogs().ask(title, text, yes, no);
}
int PromptPopup(const std::string& title, const std::string& text, std::string* answer, int maxLength) {
  return Dialogs().prompt(title, text, answer, maxLength);
}
int ChoosePopup(const std::string& title, const std::string& text, const std::vector<std::string>& answers,
                int defaultIndex) {
  return Dialogs().choose(title, text, answers, defaultIndex);
}
// Pass a bare name: lookups compare with QFileInfo::fileName(), so an entry containing a folder
// would not match.
void KeepOutOfFileDialogs(const std::string& fileName) { KeptOut().insert(QString::fromStdString(fileName)); }

bool IsKeptOutOfFileDialogs(const std::string& path) {
  const QFileInfo info(QString::fromStdString(path));
  return KeptOut().contains(info.fileName()) && InProjectDir(info);
}

std::string ReplaceFileQuestion(const std::string& path) {
  return "The file\n" + path + "\nalready exists. Do you want to replace it?";
}

std::vector<std::string> FilesSelectPopup(const std::string& directory, const std::string& fileTypeList,
                                          const std::string& title) {
  FileSelectRequest r;
  r.defaultDirectory = directory;
  r.fileTypeList = fileTypeList;
  r.title = title;
  r.restrictExtension = false;
  r.allowMakeDirectory = false;
  return Dialogs().filesSelect(r);
}

// The steps run in a fixed order: provider, extension, settings files, replace question. A refusal
// returns VAL_NO_FILE_SELECTED with *path already filled in, so callers must go by the return
// value.
int FileSelectPopup(const std::string& defaultDirectory, const std::string& defaultFileSpec,
                    const std::string& fileTypeList, const std::string& title, int buttonLabel,
                    bool restrictToExtension, bool allowCancel, bool allowMakeDirectory, std::string* path) {
  const bool saving = buttonLabel == VAL_SAVE_BUTTON;
  // Filled by position, so this order must follow the fields of FileSelectRequest.
  FileSelectRequest r{defaultDirectory,    defaultFileSpec, fileTypeList,       title,
                      restrictToExtension, allowCancel,     allowMakeDirectory, saving};
  int rc = Dialogs().fileSelect(r, path);
  if (rc <= 0) return rc;
  // Only files of the list's extension may be chosen: another typed extension gets it
  // appended ("p.txt" becomes "p.txt.ini").
  const QString pattern = QString::fromStdString(fileTypeList);
  if (restrictToExtension && pattern.startsWith("*.") && !pattern.contains(';')) {
    // Keeps the dot: "*.ini" gives ".ini". The comparison ignores case, so "P.INI" is left as
    // typed.
    const QString suffix = pattern.mid(1);
    if (!QString::fromStdString(*path).endsWith(suffix, Qt::CaseInsensitive)) {
      *path += suffix.toStdString();
      // The name has changed, so the provider's answer no longer applies: "p.txt" may exist while
      // "p.txt.ini" does not.
      rc = QFileInfo::exists(QString::fromStdString(*path)) ? VAL_EXISTING_FILE_SELECTED : VAL_NEW_FILE_SELECTED;
    }
  }
  // A save whose chosen name is the file written (not a base for other names): the
  // program's settings files are refused and an existing file is replaced only on a yes.
  if (saving && restrictToExtension) {
    // Must follow the extension step, which can turn a harmless-looking name into that of a
    // settings file.
    if (IsKeptOutOfFileDialogs(*path)) {
      MessagePopup("ATTENTION!", *path + "\nholds the program's own settings. \nPlease choose another name.");
      return VAL_NO_FILE_SELECTED;
    }
    // Qt's own overwrite question is switched off in fileSelect, so the user is asked once, about
    // the final name.
    if (rc == VAL_EXISTING_FILE_SELECTED && ConfirmPopup("ATTENTION!", ReplaceFileQuestion(*path)) != 1)
      return VAL_NO_FILE_SELECTED;
  }
  return rc;
}
int DirSelectPopup(const std::string& start, const std::string& title, bool, bool, std::string* path) {
  return Dialogs().dirSelect(start, title, path);
}
