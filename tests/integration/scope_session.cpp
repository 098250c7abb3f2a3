#include "integration/scope_session.h"

#include <QAbstractButton>

#include "platform/serial.h"

void ScopeSession::CloseComIfOpen() { CloseCom(kComPort); }

void ScopeSession::Commit(int panel, int control) {
  // Buttons are clicked; other controls get their callback's commit as the loader bound it.
  if (auto* b = qobject_cast<QAbstractButton*>(widget(panel, control))) {
    ASSERT_TRUE(b->isEnabled());
    b->click();
    return;
  }
  FAIL() << "not a button";
}
