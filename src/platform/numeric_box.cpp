#include "platform/numeric_box.h"

QString NumericBox::WithLocaleDecimal(QString text) const {
  // Group separators are never shown in the fields, so a point can only be meant as the
  // decimal separator. The replacement keeps the length: the cursor stays where it was.
  const QString decimal = locale().decimalPoint();
  if (decimal.size() == 1 && decimal != QStringLiteral(".")) text.replace(QLatin1Char('.'), decimal[0]);
  return text;
}

QValidator::State NumericBox::validate(QString& input, int& pos) const {
  // The corrected text is what the field then shows ("92.5" becomes "92,5").
  input = WithLocaleDecimal(input);
  return QDoubleSpinBox::validate(input, pos);
}

double NumericBox::valueFromText(const QString& text) const {
  return QDoubleSpinBox::valueFromText(WithLocaleDecimal(text));
}

void NumericBox::fixup(QString& input) const {
  input = WithLocaleDecimal(input);
  QDoubleSpinBox::fixup(input);
}
