#include "lights/bulbpointer.h"

#include "browser/browserwindowset.h"
#include "browser/navigation.h"
#include "browser/statusbar.h"
#include "lights/bulbcaption.h"
#include "lights/bulbring.h"
#include "lights/dragstate.h"
#include "platform/beep.h"
#include "widgets/controlpoint.h"
#include "widgets/lightcontrol.h"
#include "widgets/picturebox.h"
#include "widgets/rounding.h"

#include <cmath>

BulbPointer::BulbPointer(Controls controls, Services services, DragState &drag, const NoDropRects &noDropRects,
                         const BulbRing &ring, QObject *parent)
    : QObject(parent), m_controls(controls), m_services(services), m_drag(drag), m_noDropRects(noDropRects),
      m_ring(ring)
{
    // The four strips share one set of handlers, which hear the strip's index first.
    for (qint16 r = 0; r < qint16(controls.RegionBulbs.size()); ++r) {
        PictureBox *strip = controls.RegionBulbs[r];
        connect(strip, &PictureBox::mousePressed, this,
                [this, r](Qt::MouseButton button, Qt::KeyboardModifiers, QPointF pos) {
                    RegionBulbsMouseDown(r, button, float(pos.x()), float(pos.y()));
                });
        connect(strip, &PictureBox::mouseMoved, this, [this, r](Qt::MouseButtons, Qt::KeyboardModifiers, QPointF pos) {
            RegionBulbsMouseMove(r, float(pos.x()), float(pos.y()));
        });
        connect(strip, &PictureBox::mouseReleased, this,
                [this, r](Qt::MouseButton button, Qt::KeyboardModifiers, QPointF pos) {
                    RegionBulbsMouseUp(r, button, float(pos.x()), float(pos.y()));
                });
        connect(strip, &PictureBox::doubleClicked, this,
                [this, r](Qt::MouseButton button, Qt::KeyboardModifiers, QPointF pos) {
                    RegionBulbsDblClick(r, button, float(pos.x()), float(pos.y()));
                });
    }
}

const BulbLink *BulbPointer::linkAt(qint16 position) const
{
    const BrowserWindowSet &windows = m_services.windows;
    if (windows.gCurBrowser() == 0 || !m_ring.holds(position))
        return nullptr;
    return &windows.gBrowserWindows(windows.gCurBrowser()).Bulb(position);
}

void BulbPointer::RegionBulbsMouseDown(qint16 regionIndex, Qt::MouseButton button, float x, float y)
{
    if (button != Qt::LeftButton)
        return;
    m_drag.SuppressClick = false;
    m_drag.BulbMouseDown = true;
    m_drag.DownX = x;
    m_drag.DownY = y;
    m_drag.GrabX = qint16(RoundToInt32(x) % BulbSize);
    m_drag.GrabY = qint16(RoundToInt32(y) % BulbSize);
    m_drag.DragIndex = RegionXYToBulbIndex(m_ring, regionIndex, x, y);
}

void BulbPointer::RegionBulbsMouseMove(qint16 regionIndex, float x, float y)
{
    if (!m_drag.Dragging) {
        if (m_drag.BulbMouseDown) {
            const bool pulled =
                std::abs(x - m_drag.DownX) > DragThreshold || std::abs(y - m_drag.DownY) > DragThreshold;
            const BulbLink *pressed = linkAt(m_drag.DragIndex);
            if (pulled && pressed && pressed->InUse) {
                m_drag.Dragging = true;
                m_drag.SuppressClick = true;
                ImageControl &picture = m_controls.ImgDragBulb;
                picture.move(QPoint(0, 0));
                picture.show();
                picture.bringToFront();
            }
        } else if (const BulbLink *link = linkAt(RegionXYToBulbIndex(m_ring, regionIndex, x, y));
                   link && link->InUse) {
            // An unused position leaves whatever the status bar says.
            m_services.statusBar.SetStatusBarText(BulbCaption(*link));
        }
    }
    if (m_drag.Dragging)
        moveDragPicture(regionIndex, x, y);
}

void BulbPointer::moveDragPicture(qint16 regionIndex, float x, float y)
{
    const PictureBox &strip = *m_controls.RegionBulbs[regionIndex];
    const float left = float(strip.x()) + x - float(m_drag.GrabX) - DragPictureOffset;
    const float top = float(strip.y()) + y - float(m_drag.GrabY) - DragPictureOffset;
    m_controls.ImgDragBulb.move(QPoint(RoundToInt32(left), RoundToInt32(top)));
}

void BulbPointer::RegionBulbsMouseUp(qint16 regionIndex, Qt::MouseButton button, float x, float y)
{
    if (button != Qt::LeftButton)
        return;
    m_drag.CardMouseDown = false;
    m_drag.BulbMouseDown = false;
    m_controls.ImgDragBulb.hide();
    if (!m_drag.Dragging)
        return;

    // The drop point is the pointer's, not the picture's.
    const QPoint strip = m_controls.RegionBulbs[regionIndex]->pos();
    const QPoint drop = ControlPointToForm(strip, RoundToInt16(x), RoundToInt16(y));
    if (IsInBadDropRect(m_noDropRects, qint16(drop.x()), qint16(drop.y()))) {
        m_services.beep.beep();
    } else if (const BulbLink *link = linkAt(m_drag.DragIndex)) {
        // Copies: the ring may change while the card's maker waits for the user.
        const QString url = link->URL;
        const QString caption = BulbCaption(*link);
        emit cardRequested(url, caption, qint16(drop.x()), qint16(drop.y()));
    }
    // SuppressClick stays set: the double-click that may follow ends the drag, not a revisit.
    m_drag.Dragging = false;
}

void BulbPointer::RegionBulbsDblClick(qint16 regionIndex, Qt::MouseButton button, float x, float y)
{
    // Only the left button's double-click asks for a page, as only its press starts a drag.
    if (button != Qt::LeftButton)
        return;
    if (m_drag.SuppressClick) {
        m_drag.SuppressClick = false;
        return;
    }
    // The bulb under the pointer: the platform makes a double-click only of two presses close
    // together, but the first may have been on another control, which left no press here.
    const qint16 k = RegionXYToBulbIndex(m_ring, regionIndex, x, y);
    const BulbLink *link = linkAt(k);
    if (!link || !link->InUse)
        return;
    m_services.navigation.RevisitBulb(k);
}

void BulbPointer::StopDrag()
{
    m_drag.Dragging = false;
    m_drag.BulbMouseDown = false;
}
