#include "platform/pagefocus.h"

#include "platform/pagedialog.h"

#include <QAccessible>
#include <QApplication>
#include <QChildEvent>
#include <QEvent>
#include <QWebEngineView>

PageFocus::PageFocus(QWebEngineView &view) : QObject(&view), m_view(view)
{
    connect(&view, &QWebEngineView::titleChanged, this, [this](const QString &title) { m_view.setAccessibleName(title); });
    connect(&view, &QWebEngineView::loadStarted, this, [this] { m_leaving = document(); });
    connect(&view, &QWebEngineView::loadFinished, this, [this] {
        if (!QAccessible::isActive())
            return;
        m_checksLeft = DocumentChecks;
        m_documentCheck.start();
    });
    m_documentCheck.setInterval(DocumentCheckMs);
    connect(&m_documentCheck, &QTimer::timeout, this, &PageFocus::checkDocument);
    // The engine makes the input widget with the page, and anew after a renderer has gone.
    view.installEventFilter(this);
    watchInput();
}

void PageFocus::watchInput()
{
    QWidget *input = m_view.focusProxy();
    if (input == m_input)
        return;
    if (m_input)
        m_input->removeEventFilter(this);
    m_input = input;
    if (input)
        input->installEventFilter(this);
}

bool PageFocus::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == &m_view && event->type() == QEvent::ChildAdded) {
        QMetaObject::invokeMethod(this, &PageFocus::watchInput, Qt::QueuedConnection);
        if (auto *prompt = qobject_cast<PageDialog *>(static_cast<QChildEvent *>(event)->child()))
            prompt->installEventFilter(this);
    }
    // The toolkit reports the input widget focused after its focus event: the page's own report
    // is to come after that.
    if (watched == m_input && event->type() == QEvent::FocusIn && QAccessible::isActive())
        QMetaObject::invokeMethod(this, &PageFocus::report, Qt::QueuedConnection);
    // Whether the question takes the keyboard is settled once it is shown.
    if (event->type() == QEvent::Show && qobject_cast<PageDialog *>(watched)) {
        QPointer<QWidget> prompt = static_cast<QWidget *>(watched);
        QMetaObject::invokeMethod(
            this, [this, prompt] { promptOpened(prompt); }, Qt::QueuedConnection);
    }
    return QObject::eventFilter(watched, event);
}

QAccessibleInterface *PageFocus::document() const
{
    QAccessibleInterface *view = QAccessible::queryAccessibleInterface(&m_view);
    return view && view->childCount() > 0 ? view->child(0) : nullptr;
}

void PageFocus::checkDocument()
{
    // The old page's document may stay a while after the new page has loaded.
    const QAccessibleInterface *now = document();
    if ((now && now != m_leaving) || --m_checksLeft <= 0) {
        m_documentCheck.stop();
        report();
    }
}

void PageFocus::report()
{
    if (!m_input || !m_input->hasFocus())
        return;
    QAccessibleInterface *view = QAccessible::queryAccessibleInterface(&m_view);
    QAccessibleInterface *focused = view ? view->focusChild() : nullptr;
    if (!focused)
        return;
    QAccessibleEvent event(focused, QAccessible::Focus);
    QAccessible::updateAccessibility(&event);
}

void PageFocus::promptOpened(QWidget *prompt)
{
    if (prompt && prompt->isVisible() && !prompt->isAncestorOf(QApplication::focusWidget()))
        emit promptShown(prompt->accessibleName());
}
