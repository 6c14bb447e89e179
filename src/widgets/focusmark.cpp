/*
 * Keeps a gold ring over whichever control inside an area holds the keyboard. It follows the
 * application's focus changes and watches the current target through an event filter. Whenever the
 * target moves, resizes, shows or hides, the ring is placed again in the area's coordinates and
 * raised above the area's other children.
 */
#include "widgets/focusmark.h"

#include "widgets/festivelook.h"
#include "widgets/focusring.h"

#include <QApplication>
#include <QEvent>
#include <QPainter>

FocusMark::FocusMark(QWidget &area, QList<QWidget *> marked) : QWidget(&area), m_area(area), m_marked(std::move(marked))
{
    setObjectName(QStringLiteral("FocusMark"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
    hide();
    // Only the newly focused widget matters; the widget losing focus is ignored.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget *, QWidget *now) { follow(now); });
}

void FocusMark::follow(QWidget *focus)
{
    // Only widgets inside the area count, never the mark itself, and only listed widgets when a
    // list was given.
    const bool marks = focus && focus != this && m_area.isAncestorOf(focus)
                       && (m_marked.isEmpty() || m_marked.contains(focus));
    // The old target's filter comes off before switching so it stops calling place; m_target is a
    // QPointer, so a destroyed target reads as null here.
    if (m_target)
        m_target->removeEventFilter(this);
    m_target = marks ? focus : nullptr;
    if (!m_target) {
        hide();
        return;
    }
    m_target->installEventFilter(this);
    place();
}

void FocusMark::place()
{
    if (!m_target || !m_target->isVisible()) {
        hide();
        return;
    }
    // The margin is 1 + 2 = 3, so a 100x20 control at (10,10) gets a 106x26 ring at (7,7).
    const int margin = FocusRing::Edge + FocusRing::Thickness;
    const QRect around = QRect(m_target->mapTo(&m_area, QPoint(0, 0)), m_target->size())
                             .marginsAdded(QMargins(margin, margin, margin, margin));
    // At the area's edge the ring lies over the control's own edge, so that all four sides show.
    setGeometry(around & m_area.rect());
    show();
    // Raising it each time keeps it above controls made after it.
    raise();
    update();
}

bool FocusMark::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_target) {
        switch (event->type()) {
        case QEvent::Move:
        case QEvent::Resize:
        case QEvent::Show:
        case QEvent::Hide:
            place();
            break;
        default:
            break;
        }
    }
    // The base result is passed on, so the target still gets every event.
    return QWidget::eventFilter(watched, event);
}

void FocusMark::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    FocusRing::draw(painter, rect(), FestiveLook::Gold);
}
