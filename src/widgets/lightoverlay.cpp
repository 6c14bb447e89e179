/*
 * Shows the layer's light controls in a transparent child that covers the whole window. Each
 * change from the layer decides whether the overlay is shown, and a filter on the window keeps the
 * overlay the window's size.
 */
#include "widgets/lightoverlay.h"

#include "widgets/lightlayer.h"

#include <QEvent>
#include <QPaintEvent>
#include <QPainter>

LightOverlay::LightOverlay(QWidget &window) : QWidget(&window), m_lights(new LightLayer(*this))
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setGeometry(window.rect());
    hide();
    window.installEventFilter(this);
    connect(m_lights, &LightLayer::changed, this, &LightOverlay::follow);
}

void LightOverlay::follow()
{
    const bool needed = m_lights->hasVisibleControl();
    // Only a change matters: needed while hidden shows it, and not needed while shown hides it.
    if (needed != isHidden())
        return;
    // Raised each time it appears: windowed children made since (a new browser view) must not
    // cover it.
    if (needed)
        raise();
    setVisible(needed);
}

bool LightOverlay::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == parent() && event->type() == QEvent::Resize)
        setGeometry(parentWidget()->rect());
    return false;
}

void LightOverlay::paintEvent(QPaintEvent *event)
{
    QPainter painter(this);
    m_lights->paint(painter, event->region());
}
