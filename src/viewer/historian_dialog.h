// The choice of what to open from the historian: a station, one or more of its sensors, and
// a run of them or a time range (the last hour to begin with).
#pragma once

#include <QDialog>
#include <string>

#include "historian/value_query.h"
#include "viewer/viewer.h"

class QComboBox;
class QDateTimeEdit;
class QListWidget;
class QRadioButton;

namespace vemo::viewer {

class HistorianDialog : public QDialog {
  Q_OBJECT

 public:
  explicit HistorianDialog(const std::string& conninfo, QWidget* parent = nullptr);
  // Connects and lists the stations; false, after a message, when the database cannot be
  // read or holds no station.
  bool Load();
  // Shows the dialog; true and the request when the user opens it.
  bool Ask(HistorianRequest* request);
  // What the dialog asks for now.
  HistorianRequest Request() const;

  QComboBox* stations() const { return stations_; }
  QListWidget* sensors() const { return sensors_; }
  QComboBox* runs() const { return runs_; }
  QRadioButton* byRun() const { return byRun_; }
  QRadioButton* byRange() const { return byRange_; }
  QDateTimeEdit* from() const { return from_; }
  QDateTimeEdit* to() const { return to_; }

 private:
  void StationChosen();
  void SensorsChosen();
  void Failed(const std::string& why);

  std::string conninfo_;
  historian::ValueQuery query_;
  QComboBox* stations_;
  QListWidget* sensors_;
  QComboBox* runs_;
  QRadioButton* byRun_;
  QRadioButton* byRange_;
  QDateTimeEdit* from_;
  QDateTimeEdit* to_;
};

}  // namespace vemo::viewer
