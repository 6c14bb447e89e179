#include "platform/pageview.h"

#include "platform/fullscreenview.h"
#include "platform/pagedialog.h"

#include <QEvent>
#include <QWebEngineView>

#include <algorithm>

PageView::PageView(QWebEngineView &view, QObject *parent) : QObject(parent), m_view(view)
{
    connect(m_view.page(), &QWebEnginePage::fullScreenRequested, this, &PageView::onFullScreenRequested);
}

PageView::~PageView()
{
    delete m_fullScreen;
}

bool PageView::isFirstDocument(const QUrl &url)
{
    return url.isEmpty() || url.toString(QUrl::RemoveFragment) == QStringLiteral("about:blank");
}

void PageView::setVisible(bool visible)
{
    m_visible = visible;
    if (m_navigated)
        m_view.setVisible(visible && !m_firstDocumentHeld);
}

// Its view is set up for drawing on its first showing, which takes the engine a while: done
// after the first request, the page is already on its way meanwhile.
void PageView::showOnceNavigated()
{
    m_navigated = true;
    m_view.setVisible(m_visible && !m_firstDocumentHeld);
}

void PageView::documentLoaded(const QUrl &url)
{
    if (m_firstDocumentHeld && !isFirstDocument(url)) {
        m_firstDocumentHeld = false;
        m_view.setVisible(m_visible && m_navigated);
    }
}

void PageView::placeInTabOrderBefore(QWidget *next)
{
    m_tabNext = next;
    m_view.installEventFilter(this);
    orderTabs();
}

// The engine makes the widget that takes the page's input once the page exists, and anew after
// a renderer has gone; the tab order is set for each. Tab reaches the page through the view,
// which comes later than the controls made with the window, and the page's input widget comes
// later still: what follows the page is moved after that widget, so that the view and its input
// stay together, one stop for Tab and Shift+Tab.
void PageView::orderTabs()
{
    if (m_tabNext && m_view.focusProxy())
        QWidget::setTabOrder(m_view.focusProxy(), m_tabNext);
    // The user's clicks and keys reach the page there.
    if (m_view.focusProxy())
        m_view.focusProxy()->installEventFilter(this);
}

bool PageView::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_view.focusProxy()
        && (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::KeyPress))
        emit userActed();
    if (watched == &m_view && event->type() == QEvent::ChildAdded)
        QMetaObject::invokeMethod(this, &PageView::orderTabs, Qt::QueuedConnection);
    return QObject::eventFilter(watched, event);
}

bool PageView::dialogOpen() const
{
    const QList<PageDialog *> dialogs = m_view.findChildren<PageDialog *>();
    return std::any_of(dialogs.cbegin(), dialogs.cend(), [](const PageDialog *dialog) { return !dialog->isHidden(); });
}

// The page fills the screen on a window of its own until it leaves full screen.
void PageView::onFullScreenRequested(QWebEngineFullScreenRequest request)
{
    request.accept();
    if (request.toggleOn() && !m_fullScreen)
        m_fullScreen = new FullScreenView(m_view.page(), &m_view);
    else if (!request.toggleOn() && m_fullScreen)
        m_fullScreen->deleteLater();
}
