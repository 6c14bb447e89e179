#pragma once

#include <QList>
#include <QPointer>
#include <QWidget>

// The keyboard's place among windowed controls: the gold ring of the bulbs and cards around
// whichever control of an area has the keyboard, drawn above the area's controls. It lets the
// pointer through.
class FocusMark : public QWidget
{
    Q_OBJECT
public:
    // Marks any control inside area, or only those of marked when it is given.
    explicit FocusMark(QWidget &area, QList<QWidget *> marked = {});

    // The control the ring surrounds, or nullptr while it is hidden.
    QWidget *target() const { return m_target; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void follow(QWidget *focus);
    void place();

    QWidget &m_area;
    QList<QWidget *> m_marked;
    QPointer<QWidget> m_target;
};
