// Pictures of panels for printed reports.
#include <QLayout>
#include <QPixmap>

#include "platform/panel_registry.h"
#include "platform/report.h"

int SavePanelDisplayToFile(int panel, const char* path) {
  PanelRec* p = PanelOf(panel);
  if (!p || !p->root) return kUiBadPanel;
  QWidget* w = p->root;
  // A panel that was never shown has not been laid out yet.
  w->ensurePolished();
  if (w->layout()) w->layout()->activate();
  const QPixmap picture = w->grab();
  if (picture.isNull()) return kUiBadValue;
  return picture.save(QString::fromUtf8(path)) ? 0 : kUiBadValue;
}
