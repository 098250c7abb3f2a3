// A window showing an HTML page shipped in a panel bundle (the user's guide), and the
// version of the Qt libraries in use for the About text.
#include <QFile>
#include <QPointer>
#include <QTextBrowser>

#include "platform/ui_runtime.h"

namespace {
QPointer<QTextBrowser> g_window;
}

int ShowHtmlWindow(const std::string& resource, const std::string& title) {
  QFile file(QString::fromStdString(resource));
  if (!file.open(QIODevice::ReadOnly)) return -1;
  if (!g_window) {
    g_window = new QTextBrowser;
    g_window->setAttribute(Qt::WA_DeleteOnClose);
    g_window->setOpenExternalLinks(true);
    g_window->resize(640, 600);
  }
  g_window->setWindowTitle(QString::fromStdString(title));
  g_window->setHtml(QString::fromUtf8(file.readAll()));
  g_window->show();
  g_window->raise();
  g_window->activateWindow();
  return 0;
}

std::string QtVersionText() { return qVersion(); }
