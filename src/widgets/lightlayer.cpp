/*
 * Keeps the host's light controls in paint order, repaints the host where they change, and routes
 * the host's mouse events to them. The host must call paint from its paint event and pass its
 * mouse events to the four mouse methods, each of which returns true when a control took the
 * event. A press or a double-click captures its control, so moves and the release go to it even
 * outside its rectangle.
 */
#include "widgets/lightlayer.h"

#include "widgets/lightcontrol.h"

#include <QMouseEvent>
#include <QPainter>
#include <QWidget>

#include <algorithm>

LightLayer::LightLayer(QWidget &host) : QObject(&host), m_host(host)
{
    // Tracking lets moves without a held button reach mouseMove, for hover.
    host.setMouseTracking(true);
}

void LightLayer::adopt(LightControl *control)
{
    // The layer becomes the QObject parent, so adopted controls are deleted with it.
    control->setParent(this);
    m_controls.append(control);
    // A control's changed both repaints that area of the host and is passed on as the layer's own
    // changed.
    connect(control, &LightControl::changed, &m_host, qOverload<const QRect &>(&QWidget::update));
    connect(control, &LightControl::changed, this, &LightLayer::changed);
    connect(control, &LightControl::stackRequested, this,
            [this, control](bool toFront) { restack(control, toFront); });
}

void LightLayer::restack(LightControl *control, bool toFront)
{
    // The end of the list is the front: it is painted last and hit first.
    m_controls.removeOne(control);
    if (toFront)
        m_controls.append(control);
    else
        m_controls.prepend(control);
    if (control->isVisible())
        m_host.update(control->geometry());
}

void LightLayer::paint(QPainter &painter, const QRegion &exposed) const
{
    // Painting runs back to front and skips controls outside the exposed region.
    for (const LightControl *control : m_controls) {
        if (control->isVisible() && exposed.intersects(control->geometry()))
            control->paint(painter);
    }
}

bool LightLayer::hasVisibleControl() const
{
    return std::any_of(m_controls.cbegin(), m_controls.cend(),
                       [](const LightControl *control) { return control->isVisible(); });
}

LightControl *LightLayer::controlAt(const QPoint &pos) const
{
    // The scan runs from the front, so the topmost visible control wins whether it is enabled or
    // not.
    for (auto it = m_controls.crbegin(); it != m_controls.crend(); ++it) {
        if ((*it)->isVisible() && (*it)->geometry().contains(pos))
            return *it;
    }
    return nullptr;
}

LightControl *LightLayer::enabledControlAt(const QPoint &pos) const
{
    LightControl *control = controlAt(pos);
    // A disabled control on top hides any enabled control beneath it, and the event is then left
    // to the host.
    return control && control->isEnabled() ? control : nullptr;
}

static QPointF localPos(const LightControl *control, const QMouseEvent *event)
{
    // Positions are given relative to the control's top-left corner.
    return event->position() - QPointF(control->geometry().topLeft());
}

bool LightLayer::mousePress(QMouseEvent *event)
{
    LightControl *control = enabledControlAt(event->position().toPoint());
    if (!control)
        return false;
    m_captured = control;
    m_capturedByDoubleClick = false;
    emit control->mousePressed(event->button(), event->modifiers(), localPos(control, event));
    return true;
}

bool LightLayer::mouseMove(QMouseEvent *event)
{
    // A captured control gets moves anywhere; otherwise the enabled control under the pointer gets
    // them.
    LightControl *control = m_captured ? m_captured.data() : enabledControlAt(event->position().toPoint());
    if (!control)
        return false;
    emit control->mouseMoved(event->buttons(), event->modifiers(), localPos(control, event));
    return true;
}

bool LightLayer::mouseRelease(QMouseEvent *event)
{
    const bool pressedHere = m_captured;
    // A release that ends a double-click is not a click, so a double-click makes only the first
    // click.
    const bool clickable = pressedHere && !m_capturedByDoubleClick;
    LightControl *control = pressedHere ? m_captured.data() : enabledControlAt(event->position().toPoint());
    // Capture is cleared before any signal, so handlers already see none.
    m_captured = nullptr;
    m_capturedByDoubleClick = false;
    if (!control)
        return false;
    emit control->mouseReleased(event->button(), event->modifiers(), localPos(control, event));
    // A click is a press and a release of the left button on the same control, with the pointer
    // still over it; a double-click counts as one click, the first.
    if (clickable && event->button() == Qt::LeftButton && control->isVisible()
        && control->geometry().contains(event->position().toPoint()))
        emit control->clicked();
    return true;
}

bool LightLayer::mouseDoubleClick(QMouseEvent *event)
{
    LightControl *control = enabledControlAt(event->position().toPoint());
    if (!control)
        return false;
    m_captured = control;
    // The flag keeps the release after this from emitting a second click.
    m_capturedByDoubleClick = true;
    emit control->doubleClicked(event->button(), event->modifiers(), localPos(control, event));
    return true;
}
