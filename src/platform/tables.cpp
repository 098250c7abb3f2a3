// Numeric tables: each cell keeps its value and its number of decimal places; the user
// edits a cell in a spin box with those places.
#include <QHeaderView>
#include <QLocale>
#include <QSignalBlocker>
#include <QStyledItemDelegate>
#include <QTableWidget>
#include <limits>

#include "platform/numeric_box.h"
#include "platform/panel_registry.h"

namespace {
// The full number lives under its own role, apart from the display text, so rounding for display
// never loses digits that a later change of precision can bring back.
constexpr int kValueRole = Qt::UserRole + 1;
constexpr int kPrecisionRole = Qt::UserRole + 2;

// Cells show their numbers as the editor does: in the operator's locale.
QString CellText(double v, int places) {
  // Group separators are left out, so 1234.5 never shows with a mark between the 1 and the 2.
  QLocale locale;
  locale.setNumberOptions(QLocale::OmitGroupSeparator);
  return locale.toString(v, 'f', places);
}

// Rebuilds the text from the stored value, so it must follow every change of value or precision
// made on the item. With 2.345 stored, one place shows 2.3 and three places show 2.345 again.
void ShowValue(QTableWidgetItem* item) {
  const int places = item->data(kPrecisionRole).toInt();
  item->setData(Qt::DisplayRole, CellText(item->data(kValueRole).toDouble(), places));
}

// Needs the table itself as its parent, because createEditor reads the allowed range from the
// parent's properties.
class CellDelegate : public QStyledItemDelegate {
 public:
  using QStyledItemDelegate::QStyledItemDelegate;
  QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex& index) const override {
    auto* box = new NumericBox(parent);
    box->setDecimals(index.data(kPrecisionRole).toInt());
    // The column's range, else the table's; the editor refuses what lies outside.
    const QObject* table = this->parent();
    // Property names count columns from 1, as SetTableColumnAttribute writes them: model column 0
    // reads cellMinimum1 and cellMaximum1.
    const QByteArray column = QByteArray::number(index.column() + 1);
    QVariant lo = table->property(("cellMinimum" + column).constData());
    QVariant hi = table->property(("cellMaximum" + column).constData());
    // Each bound falls back by itself, so a column may have its own minimum and still take the
    // table's maximum. With neither set, the limits are -1e9 and 1e9.
    if (!lo.isValid()) lo = table->property("cellMinimum");
    if (!hi.isValid()) hi = table->property("cellMaximum");
    box->setRange(lo.isValid() ? lo.toDouble() : -1e9, hi.isValid() ? hi.toDouble() : 1e9);
    box->setButtonSymbols(QAbstractSpinBox::NoButtons);
    return box;
  }
  // Starts from the stored number, not from the cell's text, which is in the operator's locale.
  void setEditorData(QWidget* editor, const QModelIndex& index) const override {
    static_cast<QDoubleSpinBox*>(editor)->setValue(index.data(kValueRole).toDouble());
  }
  void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override {
    auto* box = static_cast<QDoubleSpinBox*>(editor);
    // Typed text may not have been parsed yet; without this, value() could still return the number
    // from before the typing.
    box->interpretText();
    const double v = box->value();
    // The value goes in before the text, so code that reacts to the new text already finds the new
    // number behind it.
    model->setData(index, v, kValueRole);
    model->setData(index, CellText(v, index.data(kPrecisionRole).toInt()), Qt::DisplayRole);
  }
};

// Cells filled in the panel file carry only their text: that text becomes their value.
void AdoptCellsFromFile(QTableWidget* t) {
  // Silences the table's own signals, so that adopting values does not look like an edit; the
  // model still tells the view to repaint.
  const QSignalBlocker block(t);
  for (int row = 0; row < t->rowCount(); ++row)
    for (int column = 0; column < t->columnCount(); ++column) {
      QTableWidgetItem* item = t->item(row, column);
      // A cell that already has a value keeps it, and a position without an item stays empty until
      // Cell() is asked for it.
      if (!item || item->data(kValueRole).isValid()) continue;
      // Text that is not a number gives 0. With cellPrecision 1, the text "1.50" becomes 1.5 and
      // is shown with one place.
      item->setData(kValueRole, item->text().toDouble());
      item->setData(kPrecisionRole, t->property("cellPrecision").toInt());
      ShowValue(item);
    }
}

// The functions below reach their table through here, which sets it up on first use; the property
// keeps that from happening twice. A null result becomes kUiBadControl in the callers.
QTableWidget* Table(int panel, int control) {
  auto* t = ControlAs<QTableWidget>(panel, control);
  if (t && !t->property("vemoDelegate").toBool()) {
    AdoptCellsFromFile(t);
    t->setItemDelegate(new CellDelegate(t));
    t->setProperty("vemoDelegate", true);
  }
  return t;
}

// Point counts from 1 with x as the column and y as the row: {3, 2} is row index 1, column index
// 2. Outside the table the result is null; an empty position inside it gets an item holding 0.
QTableWidgetItem* Cell(QTableWidget* t, Point cell) {
  const int row = cell.y - 1, column = cell.x - 1;
  if (row < 0 || column < 0 || row >= t->rowCount() || column >= t->columnCount()) return nullptr;
  QTableWidgetItem* item = t->item(row, column);
  if (!item) {
    item = new QTableWidgetItem;
    item->setData(kValueRole, 0.0);
    item->setData(kPrecisionRole, t->property("cellPrecision").toInt());
    ShowValue(item);
    t->setItem(row, column, item);
  }
  return item;
}

// A new header item starts with the row number as its text, so colouring a label does not blank
// it. The callers check the row's range first.
QTableWidgetItem* RowHeader(QTableWidget* t, int row) {
  QTableWidgetItem* h = t->verticalHeaderItem(row - 1);
  if (!h) {
    h = new QTableWidgetItem(QString::number(row));
    t->setVerticalHeaderItem(row - 1, h);
  }
  return h;
}
}  // namespace

int SetTableCellVal(int panel, int control, Point cell, double value) {
  QTableWidget* t = Table(panel, control);
  if (!t) return kUiBadControl;
  const QSignalBlocker block(t);
  QTableWidgetItem* item = Cell(t, cell);
  if (!item) return kUiBadValue;
  // An editor open on the cell would write its old text over the new value when it closes:
  // the program's value wins and the editor closes without committing.
  if (QWidget* editor = t->indexWidget(t->indexFromItem(item)))
    emit t->itemDelegate()->closeEditor(editor, QAbstractItemDelegate::NoHint);
  item->setData(kValueRole, value);
  ShowValue(item);
  return 0;
}

int GetTableCellVal(int panel, int control, Point cell, double* value) {
  QTableWidget* t = Table(panel, control);
  if (!t) return kUiBadControl;
  // Even a read can create the item in Cell(), so the signals are blocked here too.
  const QSignalBlocker block(t);
  QTableWidgetItem* item = Cell(t, cell);
  if (!item) return kUiBadValue;
  *value = item->data(kValueRole).toDouble();
  return 0;
}

int SetTableCellAttribute(int panel, int control, Point cell, int attribute, int value) {
  QTableWidget* t = Table(panel, control);
  if (!t) return kUiBadControl;
  const QSignalBlocker block(t);
  QTableWidgetItem* item = Cell(t, cell);
  if (!item) return kUiBadValue;
  if (attribute == ATTR_PRECISION) {
    // Only the display changes; the stored value keeps its digits.
    item->setData(kPrecisionRole, value);
    ShowValue(item);
  } else if (attribute == ATTR_TEXT_BGCOLOR) {
    item->setBackground(QColor::fromRgb(QRgb(value)));
  } else {
    return kUiBadValue;
  }
  return 0;
}

// The limits are kept as properties on the table and read when an editor is created, so an editor
// already open keeps its old range. SetTableCellVal does not consult them.
int SetTableColumnAttribute(int panel, int control, int column, int attribute, double value) {
  QTableWidget* t = Table(panel, control);
  if (!t || column < 1 || column > t->columnCount()) return kUiBadControl;
  const QByteArray key = QByteArray::number(column);
  if (attribute == ATTR_MIN_VALUE)
    t->setProperty(("cellMinimum" + key).constData(), value);
  else if (attribute == ATTR_MAX_VALUE)
    t->setProperty(("cellMaximum" + key).constData(), value);
  else
    return kUiBadValue;
  return 0;
}

int SetTableColumnAttribute(int panel, int control, int column, int attribute, const char* text) {
  QTableWidget* t = Table(panel, control);
  if (!t || column < 1 || column > t->columnCount()) return kUiBadControl;
  if (attribute != ATTR_LABEL_TEXT) return kUiBadValue;
  QTableWidgetItem* h = t->horizontalHeaderItem(column - 1);
  if (!h) t->setHorizontalHeaderItem(column - 1, h = new QTableWidgetItem);
  h->setText(QString::fromUtf8(text));
  return 0;
}

int SetTableRowAttribute(int panel, int control, int row, int attribute, int value) {
  QTableWidget* t = Table(panel, control);
  if (!t || row < 1 || row > t->rowCount()) return kUiBadControl;
  if (attribute != ATTR_LABEL_COLOR) return kUiBadValue;
  RowHeader(t, row)->setForeground(QColor::fromRgb(QRgb(value)));
  return 0;
}

int GetTableRowAttribute(int panel, int control, int row, int attribute, int* value) {
  QTableWidget* t = Table(panel, control);
  if (!t || row < 1 || row > t->rowCount()) return kUiBadControl;
  if (attribute != ATTR_LABEL_COLOR) return kUiBadValue;
  // A label never coloured has no brush and reports black. Otherwise the alpha byte is masked off,
  // so a colour set as 0xFF0000 reads back as the same number.
  const QBrush b = RowHeader(t, row)->foreground();
  *value = b.style() == Qt::NoBrush ? VAL_BLACK : int(b.color().rgb() & 0xFFFFFF);
  return 0;
}

// Without a current cell Qt reports -1 for both row and column, so the result is {0, 0}.
int GetActiveTableCell(int panel, int control, Point* cell) {
  QTableWidget* t = Table(panel, control);
  if (!t) return kUiBadControl;
  *cell = {t->currentColumn() + 1, t->currentRow() + 1};
  return 0;
}

int SetActiveTableCell(int panel, int control, Point cell) {
  QTableWidget* t = Table(panel, control);
  if (!t) return kUiBadControl;
  t->setCurrentCell(cell.y - 1, cell.x - 1);
  return 0;
}

int SetTableSelection(int panel, int control, int top, int left, int height, int width) {
  QTableWidget* t = Table(panel, control);
  if (!t) return kUiBadControl;
  t->clearSelection();
  // The range takes inclusive indices from 0, hence the -2: top 2 with height 3 gives indices 1 to
  // 3, the rows 2 to 4.
  t->setRangeSelected(QTableWidgetSelectionRange(top - 1, left - 1, top + height - 2, left + width - 2), true);
  return 0;
}
