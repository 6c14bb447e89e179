#include "platform/devtoolswindow.h"

#include <QWebEnginePage>
#include <QWebEngineView>

namespace {

// Room for the inspector's panels side by side, on the smallest screens people use.
constexpr QSize InspectorSize(1000, 700);

} // namespace

DevToolsWindow::DevToolsWindow(QWebEnginePage &page, QWidget &view, QObject *parent)
    : QObject(parent), m_page(page), m_view(view)
{
}

void DevToolsWindow::show()
{
    if (!m_window) {
        // Owned by the page's view, so that it goes with it, yet a window of its own.
        m_window = new QWebEngineView(&m_view);
        m_window->setWindowFlag(Qt::Window);
        m_window->setAttribute(Qt::WA_DeleteOnClose);
        m_window->resize(InspectorSize);
        auto *tools = new QWebEnginePage(m_page.profile(), m_window);
        m_window->setPage(tools);
        connect(tools, &QWebEnginePage::titleChanged, m_window.data(), &QWidget::setWindowTitle);
        m_page.setDevToolsPage(tools);
    }
    m_window->show();
    m_window->raise();
    m_window->activateWindow();
}
