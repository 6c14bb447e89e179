#pragma once

#include "lights/nodroprects.h"

#include <QObject>

#include <array>

class Beep;
class BrowserWindowSet;
class ImageControl;
class Navigation;
class PictureBox;
class StatusBar;
struct BulbLink;
struct BulbRing;
struct DragState;

// What the pointer does on the four strips: resting on a bulb names its page in the status
// bar, a double-click asks for the page again, and a bulb pressed and pulled more than a few
// pixels is dragged, a blank card following the pointer, to be dropped on the window as a card.
// Positions are pixels of the strip that was pressed; the strip keeps the mouse until the
// release, so they may lie outside it.
class BulbPointer : public QObject
{
    Q_OBJECT
public:
    struct Controls
    {
        const std::array<PictureBox *, 4> &RegionBulbs;
        ImageControl &ImgDragBulb;
    };
    struct Services
    {
        BrowserWindowSet &windows;
        Navigation &navigation;
        StatusBar &statusBar;
        Beep &beep;
    };

    // A pull of more than this many pixels on either axis starts a drag.
    static constexpr float DragThreshold = 3;
    // The drag picture's top-left corner stays this far left of and above where the grabbed
    // cell's corner would be, so the picture lies around the pointer.
    static constexpr float DragPictureOffset = 16;

    // Hears the pointer on the strips from now on.
    BulbPointer(Controls controls, Services services, DragState &drag, const NoDropRects &noDropRects,
                const BulbRing &ring, QObject *parent = nullptr);

    void RegionBulbsMouseDown(qint16 regionIndex, Qt::MouseButton button, float x, float y);
    void RegionBulbsMouseMove(qint16 regionIndex, float x, float y);
    void RegionBulbsMouseUp(qint16 regionIndex, Qt::MouseButton button, float x, float y);
    // The second press of a double-click, at this point of the strip.
    void RegionBulbsDblClick(qint16 regionIndex, Qt::MouseButton button, float x, float y);
    // Ends a drag without a drop: the picture stays until the button is released.
    void StopDrag();

signals:
    // A bulb was dropped where a card may lie, at this point of the window. The drag is over
    // only once this returns: whoever makes the card may wait for the user meanwhile.
    void cardRequested(const QString &url, const QString &caption, qint16 dropX, qint16 dropY);

private:
    // The current window's link at a position, or none for a position outside the ring.
    const BulbLink *linkAt(qint16 position) const;
    void moveDragPicture(qint16 regionIndex, float x, float y);

    Controls m_controls;
    Services m_services;
    DragState &m_drag;
    const NoDropRects &m_noDropRects;
    const BulbRing &m_ring;
};
