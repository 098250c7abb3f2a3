// Blocking dialogs. The program shows Qt dialogs; tests install a scripted provider that
// answers from a queue and records everything shown.
#pragma once

#include <deque>
#include <memory>
#include <string>
#include <vector>

enum { VAL_OK_CANCEL_BOX = 0 };
enum { VAL_SELECT_BUTTON = 0, VAL_SAVE_BUTTON = 1, VAL_LOAD_BUTTON = 2 };
enum { VAL_NO_FILE_SELECTED = 0, VAL_EXISTING_FILE_SELECTED = 1, VAL_NEW_FILE_SELECTED = 2 };

struct FileSelectRequest {
  std::string defaultDirectory;
  std::string defaultFileSpec;  // default file name
  std::string fileTypeList;     // "*.ini"
  std::string title;
  bool restrictExtension = true;
  bool allowCancel = true;
  bool allowMakeDirectory = true;
  bool saving = false;  // a save dialog: a name to write to, not a file to open
};

class DialogProvider {
 public:
  virtual ~DialogProvider() = default;
  virtual void message(const std::string& title, const std::string& text) = 0;
  // 1 = yes, 0 = no
  virtual int confirm(const std::string& title, const std::string& text) = 0;
  // A question whose two answers are named (yes first): 1 or 0. The second is the default.
  virtual int ask(const std::string& title, const std::string& text, const std::string&, const std::string&) {
    return confirm(title, text);
  }
  // A question with named answers: the index of the one chosen, -1 when the dialog was
  // closed without one (Escape). defaultIndex is the answer that Enter gives.
  virtual int choose(const std::string& title, const std::string& text, const std::vector<std::string>& answers,
                     int defaultIndex) = 0;
  // 1 = entered, 0 = cancelled
  virtual int prompt(const std::string& title, const std::string& text, std::string* answer, int maxLength) = 0;
  // VAL_NO_FILE_SELECTED, VAL_EXISTING_FILE_SELECTED or VAL_NEW_FILE_SELECTED
  virtual int fileSelect(const FileSelectRequest& request, std::string* path) = 0;
  // Existing files to open, one or more; none when cancelled. By default one, as fileSelect
  // chooses it.
  virtual std::vector<std::string> filesSelect(const FileSelectRequest& request) {
    std::string path;
    if (fileSelect(request, &path) != VAL_EXISTING_FILE_SELECTED) return {};
    return {path};
  }
  virtual int dirSelect(const std::string& start, const std::string& title, std::string* path) = 0;
  // Printer choice: 1 and the printer's name, or 0 when cancelled. "PDF:<path>" prints to a file.
  virtual int selectPrinter(std::string* printerName) = 0;
};

// False on a screen nobody sees (offscreen, minimal), where a dialog would wait for good.
bool DialogsCanBeSeen();

// The provider in use (Qt dialogs unless replaced).
DialogProvider& Dialogs();
void SetDialogProvider(std::unique_ptr<DialogProvider> provider);
// Puts `provider` in place and hands back the one it replaces, to be put back afterwards.
std::unique_ptr<DialogProvider> SwapDialogProvider(std::unique_ptr<DialogProvider> provider);

// A provider for tests: every dialog is recorded; answers come from queues.
class ScriptedDialogs : public DialogProvider {
 public:
  struct Shown {
    std::string kind;  // "message", "confirm", "choose", "prompt", "file", "dir", "printer"
    std::string title;
    std::string text;
  };
  std::vector<Shown> shown;
  std::deque<int> confirmAnswers;          // default 1
  std::deque<int> chooseAnswers;           // empty queue = the default answer
  std::deque<std::string> promptAnswers;   // empty queue = cancel
  std::deque<std::string> fileAnswers;     // "" = cancel
  std::deque<std::string> dirAnswers;      // "" = cancel
  std::deque<std::string> printerAnswers;  // "" = cancel
  std::vector<FileSelectRequest> fileRequests;

  void message(const std::string& title, const std::string& text) override;
  int confirm(const std::string& title, const std::string& text) override;
  int choose(const std::string& title, const std::string& text, const std::vector<std::string>& answers,
             int defaultIndex) override;
  int prompt(const std::string& title, const std::string& text, std::string* answer, int maxLength) override;
  int fileSelect(const FileSelectRequest& request, std::string* path) override;
  int dirSelect(const std::string& start, const std::string& title, std::string* path) override;
  int selectPrinter(std::string* printerName) override;

  int countTitled(const std::string& title) const;
  bool sawText(const std::string& text) const;
};

// The dialogs under the names the rest of the program calls them by.
int MessagePopup(const std::string& title, const std::string& text);
int ConfirmPopup(const std::string& title, const std::string& text);
int PromptPopup(const std::string& title, const std::string& text, std::string* answer, int maxLength);
int ChoosePopup(const std::string& title, const std::string& text, const std::vector<std::string>& answers,
                int defaultIndex);
int AskPopup(const std::string& title, const std::string& text, const std::string& yes, const std::string& no);
int FileSelectPopup(const std::string& defaultDirectory, const std::string& defaultFileSpec,
                    const std::string& fileTypeList, const std::string& title, int buttonLabel,
                    bool restrictToExtension, bool allowCancel, bool allowMakeDirectory, std::string* path);
// Existing files to open (one or more) in a dialog starting in `directory`; empty when cancelled.
std::vector<std::string> FilesSelectPopup(const std::string& directory, const std::string& fileTypeList,
                                          const std::string& title);
int DirSelectPopup(const std::string& start, const std::string& title, bool allowCancel, bool allowMakeDirectory,
                   std::string* path);

// Files the program keeps its own settings in (by name, in the program's folder): file
// dialogs do not list them and a save dialog refuses them.
void KeepOutOfFileDialogs(const std::string& fileName);
bool IsKeptOutOfFileDialogs(const std::string& path);
// The question a save dialog asks before a chosen file is replaced.
std::string ReplaceFileQuestion(const std::string& path);
