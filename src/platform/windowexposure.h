#pragma once

#include <QAbstractNativeEventFilter>
#include <QObject>
#include <QPointer>

class QWidget;
class QWindow;

// Whether anyone can see a top-level window: not while it is hidden or minimised, while the
// window system keeps it off the screen, nor, on an X server, while other windows cover it
// whole. What only moves for the eye need not wake the processor meanwhile.
class WindowExposure : public QObject, public QAbstractNativeEventFilter
{
    Q_OBJECT
public:
    explicit WindowExposure(QWidget &window, QObject *parent = nullptr);
    ~WindowExposure() override;

    // Until the window has been shown it counts as seen: nothing is held back before then.
    bool isSeen() const { return m_seen; }

    bool nativeEventFilter(const QByteArray &eventType, void *message, qintptr *result) override;

signals:
    void seenChanged(bool seen);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void watchWindow();
    void update();

    QWidget &m_widget;
    QPointer<QWindow> m_window;
    // Shown at least once: a window made but never shown yet is no news.
    bool m_shown = false;
    // The X server said that other windows cover it whole.
    bool m_covered = false;
    bool m_seen = true;
};
