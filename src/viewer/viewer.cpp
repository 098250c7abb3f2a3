/*
 * Reads a list of recorded files into memory behind a cancellable progress dialog and shows those
 * with values in one window. A file that is refused or holds no values doesn't stop the rest: its
 * reason joins one text, shown after the last file. The limits are settled only then, from a
 * header or by asking the operator. The menu and the stand-alone run both end in the same opening
 * function.
 */
#include "viewer/viewer.h"

#include <QApplication>
#include <QFileDialog>
#include <QProgressDialog>
#include <cstring>

#include "platform/dialogs.h"
#include "viewer/viewer_window.h"

namespace vemo::viewer {

namespace {
const char* const kTitle = "Open recording";

// The limits of the run: from the first header that holds them, else asked once.
Limits ChooseLimits(const std::vector<Recording>& recordings, bool* fromHeader) {
  // File order decides: the first header with limits gives them for the whole set, even where a
  // later one differs.
  for (const Recording& r : recordings)
    if (auto l = LimitsFromHeader(r)) {
      *fromHeader = true;
      return *l;
    }
  *fromHeader = false;
  std::string setValue, tolerance;
  if (!PromptPopup(kTitle,
                   "The files do not name the set value and tolerance of GF.\n"
                   "Set value (leave empty to see the files without limits):",
                   &setValue, 20) ||
      setValue.empty())
    return {};
  // Cancelling here also drops the set value already entered.
  if (!PromptPopup(kTitle, "Tolerance:", &tolerance, 20)) return {};
  const auto s = ParseNumber(setValue), t = ParseNumber(tolerance);
  if (s && t) return LimitsOf(*s, *t);
  MessagePopup(kTitle, "\"" + setValue + "\" and \"" + tolerance +
                           "\" are not a set value and a tolerance: the files are shown without "
                           "limits (Limits… in the window sets them).");
  return {};
}
}  // namespace

bool OpenViewer(const std::vector<std::string>& paths) {
  if (paths.empty()) return false;
  QProgressDialog progress(QStringLiteral("Reading the recorded files…"), QStringLiteral("Cancel"), 0, 1000);
  progress.setWindowTitle(QString::fromLatin1(kTitle));
  progress.setMinimumDuration(300);
  progress.setWindowModality(Qt::ApplicationModal);
  std::vector<Recording> recordings;
  std::string problems;
  for (std::size_t i = 0; i < paths.size(); ++i) {
    progress.setLabelText(QStringLiteral("Reading %1…").arg(QString::fromStdString(paths[i])));
    ReadResult result = ReadRecording(paths[i], [&](double share) {
      // Each file gets an equal part of the bar whatever its size: the second of four, half read,
      // gives 1000 * 1.5 / 4 = 375.
      progress.setValue(int(1000 * (double(i) + share) / double(paths.size())));
      // Reading runs on this thread, so a click on Cancel arrives only through this call.
      QCoreApplication::processEvents();
      return !progress.wasCanceled();
    });
    // Checked before the result, so that a cancelled read isn't listed as a problem file; files
    // already read are dropped too.
    if (progress.wasCanceled()) return false;
    if (!result.recording) {
      problems += paths[i] + "\n  " + result.error + "\n";
      continue;
    }
    const Recording& r = *result.recording;
    if (r.size() == 0) {  // nothing to draw: said, and left out of the window
      problems += paths[i] + "\n  holds no values that could be read" +
                  (r.skippedCount ? " (" + std::to_string(r.skippedCount) + " damaged line(s), first " + r.skipped[0] + ")" : std::string()) +
                  "\n";
      continue;
    }
    if (r.skippedCount > 0) {
      problems += paths[i] + "\n  " + std::to_string(r.skippedCount) +
                  " line(s) could not be read and are left out; the others are shown:\n";
      for (const std::string& s : r.skipped) problems += "  " + s + "\n";
      // The reader keeps ten reasons at most: 12 skipped lines show ten and the ellipsis.
      if (r.skippedCount > r.skipped.size()) problems += "  …\n";
    }
    recordings.push_back(std::move(*result.recording));
  }
  progress.setValue(1000);
  if (recordings.empty()) {
    MessagePopup(kTitle, "No file could be shown.\n\n" + problems);
    return false;
  }
  if (!problems.empty()) MessagePopup(kTitle, problems);
  bool fromHeader = false;
  // Must come before the recordings are moved into the window.
  const Limits limits = ChooseLimits(recordings, &fromHeader);
  auto* window = new ViewerWindow(std::move(recordings), limits, fromHeader);
  window->show();
  return true;
}

void OpenRecordingFromMenu(const std::string& startFolder) {
  const QStringList files = QFileDialog::getOpenFileNames(
      nullptr, QString::fromLatin1(kTitle), QString::fromStdString(startFolder),
      QStringLiteral("Data files (*.dat *.txt);;All files (*)"));
  std::vector<std::string> paths;
  for (const QString& f : files) paths.push_back(f.toStdString());
  // A cancelled file dialog gives an empty list, which opens nothing.
  OpenViewer(paths);
}

// Needs an existing QApplication; returns 1 without entering the event loop when no window opened.
int RunViewerOnly(const std::vector<std::string>& paths) {
  if (!OpenViewer(paths)) return 1;
  return QApplication::exec();
}

}  // namespace vemo::viewer
