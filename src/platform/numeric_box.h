// The numeric field of the panels: shows and takes numbers in the operator's locale, and
// also takes a typed '.' as the decimal separator where the locale's is a comma. The
// plain spin box would take '.' as a group separator there: "92.5" became 925.
#pragma once

#include <QDoubleSpinBox>

class NumericBox : public QDoubleSpinBox {
  Q_OBJECT
 public:
  using QDoubleSpinBox::QDoubleSpinBox;

  QValidator::State validate(QString& input, int& pos) const override;
  double valueFromText(const QString& text) const override;
  void fixup(QString& input) const override;

 private:
  QString WithLocaleDecimal(QString text) const;
};
