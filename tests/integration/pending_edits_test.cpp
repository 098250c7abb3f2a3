// What the operator sees is what the sensor gets: text typed into a control and not yet
// taken by it is committed before a function key runs its button, a value the program
// writes to a cell wins over an open editor, and each teach-table column takes only its
// range. Driven by key events to the focused widget, against a simulated sensor.
#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QLineEdit>
#include <QPointer>
#include <QSignalSpy>
#include <QTableWidget>
#include <QTest>

#include "integration/scope_session.h"
#include "platform/panel_registry.h"
#include "scope/visibility.h"
#include "sensor/parameter_block.h"

using namespace vemo;

namespace {

class PendingEdits : public ScopeSession {
 protected:
  void SetUp() override {
    ScopeSession::SetUp();
    QWidget* root = PanelOf(parapanel)->root;
    DisplayPanel(parapanel);
    QApplication::setActiveWindow(root);
    ASSERT_TRUE(QTest::qWaitForWindowActive(root));
  }

  static QTableWidget* Table() { return qobject_cast<QTableWidget*>(widget(parapanel, PARAPANEL_TEACHTABLE)); }
  // Opens the editor of a teach-table cell (column, row from 1) and types into it.
  static QWidget* TypeIntoCell(int column, int row, const char* text) {
    SetCtrlVal(parapanel, PARAPANEL_PARAVISIBLE, 0);
    ParaInVis();
    QTableWidget* t = Table();
    t->setFocus();
    t->setCurrentCell(row - 1, column - 1);
    t->editItem(t->item(row - 1, column - 1));
    QWidget* editor = QApplication::focusWidget();
    if (!editor || editor == t) return nullptr;
    QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(editor, text);
    return editor;
  }
  // A key pressed while the focus stays where it is, as the operator does.
  static void PressOnFocused(Qt::Key key) { QTest::keyClick(QApplication::focusWidget(), key); }
  // A function key pressed on the focused control; its button clicks itself a moment later
  // (buttons animate a shortcut's click), and its callback has run when the click arrives.
  static void PressFunctionKey(int button, Qt::Key key) {
    QSignalSpy clicked(qobject_cast<QAbstractButton*>(widget(parapanel, button)), &QAbstractButton::clicked);
    PressOnFocused(key);
    ASSERT_TRUE(clicked.wait(5000));
  }

  static void NormMode() {
    SetCtrlVal(parapanel, PARAPANEL_EVALMODE, 0);
    InitEval();
  }
  static double CellValue(int column, int row) {
    double v = -1;
    GetTableCellVal(parapanel, PARAPANEL_TEACHTABLE, MakePoint(column, row), &v);
    return v;
  }
};

TEST_P(PendingEdits, F9SendsTheNumberTypedIntoASpinBox) {
  Connect();
  SetCtrlVal(parapanel, PARAPANEL_HOLD, 10);
  auto* hold = qobject_cast<QAbstractSpinBox*>(widget(parapanel, PARAPANEL_HOLD));
  hold->setFocus();
  QTest::keyClick(hold, Qt::Key_A, Qt::ControlModifier);
  QTest::keyClicks(hold, "55");
  PressFunctionKey(PARAPANEL_SEND, Qt::Key_F9);
  ASSERT_EQ(sensor_->receivedCount(), 32u);
  EXPECT_EQ(sensor_->ram()[4], 55);  // word 4 = HOLD
  EXPECT_EQ(hold->hasFocus(), true);
}

TEST_P(PendingEdits, F9SendsTheNumberTypedIntoAnOpenTeachCell) {
  Connect();
  NormMode();
  ASSERT_NE(TypeIntoCell(1, 1, "333"), nullptr);
  PressFunctionKey(PARAPANEL_SEND, Qt::Key_F9);
  ASSERT_EQ(sensor_->receivedCount(), 32u);
  EXPECT_EQ(sensor_->ram()[16], 333);  // row 0, NORM
  EXPECT_EQ(CellValue(1, 1), 333);
}

// The sensor's value equals what the cell held before the operator typed: writing it
// changes nothing in the cell, so only closing the editor keeps the typed text out.
TEST_P(PendingEdits, F10OverAnOpenTeachCellShowsAndLaterSendsTheSensorsValue) {
  Connect();
  vemo_sim::Block block = sensor_->ram();
  block[3] = 0;     // NORM table
  block[16] = 444;  // row 0, column 1
  sensor_->setRam(block);
  Commit(parapanel, PARAPANEL_GET);
  ASSERT_EQ(CellValue(1, 1), 444);
  ASSERT_NE(TypeIntoCell(1, 1, "333"), nullptr);
  PressFunctionKey(PARAPANEL_GET, Qt::Key_F10);
  EXPECT_EQ(CellValue(1, 1), 444);
  // Whatever the operator does next, the typed text does not come back over it.
  if (QWidget* focus = QApplication::focusWidget()) QTest::keyClick(focus, Qt::Key_Return);
  QApplication::processEvents();
  EXPECT_EQ(CellValue(1, 1), 444);
  sensor_->clearReceived();
  Commit(parapanel, PARAPANEL_SEND);
  EXPECT_EQ(sensor_->ram()[16], 444);
}

TEST_P(PendingEdits, AValueTheProgramWritesClosesTheEditorOfThatCell) {
  NormMode();
  SetTableCellVal(parapanel, PARAPANEL_TEACHTABLE, MakePoint(2, 3), 25);
  QPointer<QWidget> editor = TypeIntoCell(2, 3, "77");
  ASSERT_FALSE(editor.isNull());
  // As GET or TEACH DATA TO do while the operator is still in the cell.
  SetTableCellVal(parapanel, PARAPANEL_TEACHTABLE, MakePoint(2, 3), 25);
  QApplication::processEvents();
  EXPECT_TRUE(editor.isNull() || !editor->isVisible());
  if (QWidget* focus = QApplication::focusWidget()) QTest::keyClick(focus, Qt::Key_Return);
  QApplication::processEvents();
  EXPECT_EQ(CellValue(2, 3), 25);
}

// Each column's editor takes only its range; what it takes goes out unchanged.
TEST_P(PendingEdits, TeachColumnsRefuseValuesOutsideTheirRange) {
  struct Case {
    int evalmode, column;
    const char* typed;
    double cell;         // what the cell then holds
    std::uint16_t word;  // what the sensor gets
  };
  const Case cases[] = {
      {0, 1, "5000", 500, 500},        {0, 2, "1001", 100, 100},      {0, 3, "4096", 409, 409},
      {0, 4, "4095", 4095, 4095},      {1, 1, "7000.0", 700.0, 7000}, {1, 2, "2.5", 2.5, 25},
      {1, 1, "6553.5", 6553.5, 65535},
  };
  Connect();
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string("mode ") + std::to_string(c.evalmode) + " column " + std::to_string(c.column) + " typed " +
                 c.typed);
    SetCtrlVal(parapanel, PARAPANEL_EVALMODE, c.evalmode);
    InitEval();
    ASSERT_NE(TypeIntoCell(c.column, 1, c.typed), nullptr);
    PressOnFocused(Qt::Key_Return);  // the table takes the editor's value in its next pass
    QApplication::processEvents();
    EXPECT_DOUBLE_EQ(CellValue(c.column, 1), c.cell);
    sensor_->clearReceived();
    Commit(parapanel, PARAPANEL_SEND);
    EXPECT_EQ(sensor_->ram()[16 + c.column - 1], c.word);
  }
  // No column takes a sign.
  for (int evalmodeValue : {0, 1}) {
    SetCtrlVal(parapanel, PARAPANEL_EVALMODE, evalmodeValue);
    InitEval();
    ASSERT_NE(TypeIntoCell(2, 2, "-5"), nullptr);
    PressOnFocused(Qt::Key_Return);
    QApplication::processEvents();
    EXPECT_GE(CellValue(2, 2), 0);
  }
}

INSTANTIATE_TEST_SUITE_P(Links, PendingEdits, ::testing::Values(Wire::Tcp, Wire::Pty), LinkName);

}  // namespace
