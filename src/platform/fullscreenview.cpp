/*
 * Moves a page that asked for full screen out of its home view into a window of its own that fills
 * the screen, and hands the page back when the window is destroyed. Esc anywhere in this window
 * and any request to close it both trigger the page's ExitFullScreen action instead of closing the
 * window directly. A note label floats at the top centre, placed again on every resize and hidden
 * by a single-shot timer.
 */
#include "platform/fullscreenview.h"

#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QTimer>
#include <QVBoxLayout>
#include <QWebEnginePage>
#include <QWebEngineView>

FullScreenView::FullScreenView(QWebEnginePage *page, QWebEngineView *home)
    : m_view(new QWebEngineView(this)), m_note(new QLabel(tr("Press Esc to leave full screen"), this)), m_home(home)
{
    setObjectName(QStringLiteral("FullScreenView"));
    setWindowTitle(home->window()->windowTitle());
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_view);
    m_view->setPage(page);

    m_note->setObjectName(QStringLiteral("FullScreenNote"));
    m_note->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_note->setStyleSheet(QStringLiteral("background: rgba(32, 32, 32, 220); color: white; border-radius: 8px;"
                                         " padding: 12px 24px; font-size: 16px;"));
    m_note->adjustSize();
    m_note->raise();
    // The label is the timer's context object, so the hide is dropped if the label is destroyed
    // first.
    QTimer::singleShot(NoteMs, m_note, &QWidget::hide);

    // Esc reaches this window before the page under it can keep it.
    qApp->installEventFilter(this);
    showFullScreen();
    activateWindow();
    // Focus goes to the view so that keys reach the page at once.
    m_view->setFocus();
}

// m_home is a QPointer, so it reads null once the home view has been destroyed, and the page is
// then not handed back.
FullScreenView::~FullScreenView()
{
    // The home view is gone too when the program ends in full screen.
    if (m_home)
        m_home->setPage(m_view->page());
}

bool FullScreenView::eventFilter(QObject *watched, QEvent *event)
{
    auto *widget = qobject_cast<QWidget *>(watched);
    // Only an Esc press aimed at a widget inside this window is taken; every other event, and Esc
    // in other windows, passes on.
    if (event->type() != QEvent::KeyPress || static_cast<QKeyEvent *>(event)->key() != Qt::Key_Escape || !widget
        || widget->window() != this)
        return false;
    m_view->page()->triggerAction(QWebEnginePage::ExitFullScreen);
    // Returning true consumes the Esc, so the page never sees it.
    return true;
}

void FullScreenView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // Centred across the width at NoteTop: a 1920-wide window and a 300-wide note put it at x 810.
    m_note->move((width() - m_note->width()) / 2, NoteTop);
}

// Closing the window leaves full screen, which then closes the window for good.
void FullScreenView::closeEvent(QCloseEvent *event)
{
    // Ignoring the event keeps the window open until leaving full screen has run its course.
    event->ignore();
    m_view->page()->triggerAction(QWebEnginePage::ExitFullScreen);
}
