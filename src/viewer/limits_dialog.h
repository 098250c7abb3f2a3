// Limits… of the viewer: each file's lower and upper limit, where they come from, and
// changing them. An empty field leaves that side open (one-sided limits).
#pragma once

#include <QDialog>
#include <vector>

#include "viewer/file_limits.h"
#include "viewer/recording_file.h"

class QTableWidget;

namespace vemo::viewer {

class LimitsDialog : public QDialog {
  Q_OBJECT
 public:
  LimitsDialog(const std::vector<Recording>& recordings, std::vector<FileLimits> limits, QWidget* parent = nullptr);
  // Rows are the files; columns: file, lower limit, upper limit, where they come from.
  QTableWidget* table() const { return table_; }
  // The limits after OK: a changed row counts as entered.
  const std::vector<FileLimits>& chosen() const { return limits_; }
  // Takes the entries; a field that is not a number, or lower above upper, is said and the
  // dialog stays open with nothing changed.
  void accept() override;

 private:
  std::vector<FileLimits> limits_;
  QTableWidget* table_;
};

}  // namespace vemo::viewer
