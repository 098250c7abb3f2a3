// Ring items, drop-down history lists and masked password fields.
#include <QComboBox>
#include <QLineEdit>
#include <QSignalBlocker>

#include "platform/panel_registry.h"

namespace {
// Removes count items from index (count -1 = to the end).
int RemoveItems(QComboBox* c, int index, int count) {
  // An index equal to the count is allowed and removes nothing.
  const int n = c->count();
  if (index < 0 || index > n) return kUiBadValue;
  // A count past the end is cut: with 5 items, index 3 and count 10 remove items 3 and 4.
  const int last = count < 0 ? n : std::min(n, index + count);
  // Saved before the removals, since Qt may replace the text in the edit field when the current
  // item goes.
  const QString text = c->isEditable() ? c->currentText() : QString();
  // From the last one down, so that a removal does not shift the items still to be removed.
  for (int i = last - 1; i >= index; --i) c->removeItem(i);
  if (c->isEditable()) c->setEditText(text);  // the typed text is not an item
  return 0;
}
}  // namespace

int InsertListItem(int panel, int control, int index, const char* label, int value) {
  auto* c = ControlAs<QComboBox>(panel, control);
  if (!c) return kUiBadControl;
  // Holds until the function returns: the first item put into an empty box can become the current
  // one, and that must not look like a choice by the user.
  const QSignalBlocker block(c);
  // A negative index, or one past the end, appends.
  if (index < 0 || index > c->count()) index = c->count();
  // The value travels as the item's user data, where GetValueFromIndex finds it.
  c->insertItem(index, QString::fromUtf8(label), value);
  return 0;
}

int DeleteListItem(int panel, int control, int index, int count) {
  auto* c = ControlAs<QComboBox>(panel, control);
  if (!c) return kUiBadControl;
  const QSignalBlocker block(c);
  return RemoveItems(c, index, count);
}

int GetNumListItems(int panel, int control, int* count) {
  auto* c = ControlAs<QComboBox>(panel, control);
  if (!c) return kUiBadControl;
  *count = c->count();
  return 0;
}

int GetValueFromIndex(int panel, int control, int index, int* value) {
  auto* c = ControlAs<QComboBox>(panel, control);
  // An index outside the list gives the same code as a wrong control. Items added by
  // Combo_InsertComboItem carry no user data and read as 0.
  if (!c || index < 0 || index >= c->count()) return kUiBadControl;
  *value = c->itemData(index).toInt();
  return 0;
}

int Combo_NewComboBox(int panel, int control) {
  auto* c = ControlAs<QComboBox>(panel, control);
  if (!c || !c->isEditable()) return kUiBadControl;
  // By default Qt adds the typed text to the list when Enter is pressed; this leaves the list as
  // it is.
  c->setInsertPolicy(QComboBox::NoInsert);
  c->setMaxVisibleItems(10);
  return 0;
}

int Combo_InsertComboItem(int panel, int control, int index, const char* text) {
  auto* c = ControlAs<QComboBox>(panel, control);
  if (!c) return kUiBadControl;
  const QSignalBlocker block(c);
  // Put back after the insertion, because an item inserted into an empty box can become current
  // and overwrite what was typed.
  const QString typed = c->currentText();
  if (index < 0 || index > c->count()) index = c->count();
  c->insertItem(index, QString::fromUtf8(text));
  c->setEditText(typed);
  return 0;
}

int Combo_DeleteComboItem(int panel, int control, int index, int count) {
  auto* c = ControlAs<QComboBox>(panel, control);
  if (!c) return kUiBadControl;
  const QSignalBlocker block(c);
  return RemoveItems(c, index, count);
}

// A text that is not in the list is no error: the result is 0 and *index is -1. Case matters, so
// "Abc" does not find "abc".
int Combo_GetIndexFromValue(int panel, int control, int* index, const char* text) {
  auto* c = ControlAs<QComboBox>(panel, control);
  if (!c) return kUiBadControl;
  *index = c->findText(QString::fromUtf8(text), Qt::MatchExactly | Qt::MatchCaseSensitive);
  return 0;
}

int Combo_GetNumItems(int panel, int control, int* count) { return GetNumListItems(panel, control, count); }

int Combo_GetItem(int panel, int control, int index, std::string* text) {
  auto* c = ControlAs<QComboBox>(panel, control);
  if (!c || index < 0 || index >= c->count()) return kUiBadControl;
  *text = c->itemText(index).toStdString();
  return 0;
}

int Combo_SetComboAttribute(int panel, int control, int attribute, int value) {
  return SetCtrlAttribute(panel, control, attribute, value);
}

// Changes only how the field is shown; its text stays as it was and can still be read in clear by
// the program.
int PasswordCtrl_ConvertFromString(int panel, int control) {
  auto* e = ControlAs<QLineEdit>(panel, control);
  if (!e) return kUiBadControl;
  e->setEchoMode(QLineEdit::Password);
  return 0;
}

int PasswordCtrl_SetAttribute(int panel, int control, int attribute, int value) {
  auto* e = ControlAs<QLineEdit>(panel, control);
  if (!e) return kUiBadControl;
  // The only attribute handled. Qt cuts a text that is already longer than the new limit.
  if (attribute == ATTR_MAX_ENTRY_LENGTH)
    e->setMaxLength(value);
  else
    return kUiBadValue;
  return 0;
}
