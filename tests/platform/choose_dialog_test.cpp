// The Qt question with named answers: Enter gives the default, a click its answer,
// Escape none; only the named answers are shown.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <functional>

#include "platform/dialogs.h"

namespace {

// Acts on the question once it is up; records the buttons it shows.
void WhenShown(std::function<void(QMessageBox&)> act, QStringList* visible) {
  QTimer::singleShot(50, [act = std::move(act), visible] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    ASSERT_NE(box, nullptr);
    for (QAbstractButton* b : box->buttons())
      if (b->isVisible()) visible->push_back(b->text());
    act(*box);
  });
}

QAbstractButton* Named(QMessageBox& box, const QString& text) {
  for (QAbstractButton* b : box.buttons())
    if (b->text() == text) return b;
  return nullptr;
}

TEST(ChooseDialog, EnterGivesTheDefaultAClickItsAnswerAndEscapeNone) {
  SetDialogProvider(nullptr);  // the Qt dialogs
  const std::vector<std::string> answers = {"Keep both", "Delete", "Cancel"};
  const struct {
    const char* what;
    std::function<void(QMessageBox&)> act;
    int defaultIndex;
    int expected;
  } cases[] = {
      {"Enter", [](QMessageBox& b) { QTest::keyClick(&b, Qt::Key_Return); }, 0, 0},
      {"Enter, another default", [](QMessageBox& b) { QTest::keyClick(&b, Qt::Key_Return); }, 2, 2},
      {"a click on Delete", [](QMessageBox& b) { Named(b, "Delete")->click(); }, 0, 1},
      {"Escape", [](QMessageBox& b) { QTest::keyClick(&b, Qt::Key_Escape); }, 0, -1},
      {"the window closed", [](QMessageBox& b) { b.close(); }, 0, -1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    QStringList visible;
    WhenShown(c.act, &visible);
    EXPECT_EQ(ChoosePopup("ATTENTION!", "Files exist.", answers, c.defaultIndex), c.expected);
    EXPECT_EQ(visible, (QStringList{"Keep both", "Delete", "Cancel"}));
  }
}

}  // namespace
