// A window showing an HTML page shipped in a panel bundle (the user's guide), and the
// version of the Qt libraries in use for the About text.
#include <QAction>
#include <QDialogButtonBox>
#include <QFile>
#include <QPointer>
#include <QPushButton>
#include <QTextBrowser>
#include <QVBoxLayout>

#include "platform/ui_runtime.h"

namespace {
// The page with a Close button under it; Escape closes it too.
QPointer<QWidget> g_window;
QPointer<QTextBrowser> g_page;
}  // namespace

int ShowHtmlWindow(const std::string& resource, const std::string& title) {
  QFile file(QString::fromStdString(resource));
  if (!file.open(QIODevice::ReadOnly)) return -1;
  if (!g_window) {
    g_window = new QWidget;
    g_window->setObjectName(QStringLiteral("htmlWindow"));
    g_window->setAttribute(Qt::WA_DeleteOnClose);
    g_page = new QTextBrowser;
    g_page->setOpenExternalLinks(true);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close);
    QObject::connect(buttons, &QDialogButtonBox::rejected, g_window.data(), &QWidget::close);
    auto* layout = new QVBoxLayout(g_window);
    layout->addWidget(g_page);
    layout->addWidget(buttons);
    auto* escape = new QAction(g_window);
    escape->setShortcut(Qt::Key_Escape);
    escape->setShortcutContext(Qt::WindowShortcut);
    QObject::connect(escape, &QAction::triggered, g_window.data(), &QWidget::close);
    g_window->addAction(escape);
    g_window->resize(680, 640);
  }
  g_window->setWindowTitle(QString::fromStdString(title));
  g_page->setHtml(QString::fromUtf8(file.readAll()));
  g_window->show();
  g_window->raise();
  g_window->activateWindow();
  return 0;
}

std::string QtVersionText() { return qVersion(); }
