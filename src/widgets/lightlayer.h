#pragma once

#include <QList>
#include <QObject>
#include <QPointer>

class LightControl;
class QMouseEvent;
class QPainter;
class QRect;
class QRegion;
class QWidget;

// The light controls of one container, in stacking order (last on top): paints them onto the
// container's surface and hands them the mouse events that fall on them. A control keeps the
// mouse from the press to the release, as windowed controls do.
class LightLayer : public QObject
{
    Q_OBJECT
public:
    explicit LightLayer(QWidget &host);

    template<typename Control>
    Control *add(Control *control)
    {
        adopt(control);
        return control;
    }

    void paint(QPainter &painter, const QRegion &exposed) const;
    bool hasVisibleControl() const;
    // The topmost visible control under a point, enabled or not.
    LightControl *controlAt(const QPoint &pos) const;

    // Each returns false when no enabled control took the event, so the container handles it.
    bool mousePress(QMouseEvent *event);
    bool mouseMove(QMouseEvent *event);
    bool mouseRelease(QMouseEvent *event);
    bool mouseDoubleClick(QMouseEvent *event);

signals:
    // A control moved, was shown or hidden, or changed its picture: this area needs repainting.
    void changed(const QRect &area);

private:
    void adopt(LightControl *control);
    void restack(LightControl *control, bool toFront);
    LightControl *enabledControlAt(const QPoint &pos) const;

    QWidget &m_host;
    QList<LightControl *> m_controls;
    QPointer<LightControl> m_captured;
    // The mouse was captured by the second press of a double-click, whose release is no click.
    bool m_capturedByDoubleClick = false;
};
