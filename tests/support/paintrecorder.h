/*
 * Watches every object in the application through a global event filter and adds each paint
 * event's region to that widget's total until cleared.
 */
#pragma once

#include <QApplication>
#include <QEvent>
#include <QHash>
#include <QObject>
#include <QPaintEvent>
#include <QRegion>
#include <QWidget>

// Records every paint event of the application's widgets: which widget, what region.
class PaintRecorder : public QObject
{
public:
    PaintRecorder() { qApp->installEventFilter(this); }
    ~PaintRecorder() override { qApp->removeEventFilter(this); }

    void clear() { painted.clear(); }
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            painted[qobject_cast<QWidget *>(watched)] += static_cast<QPaintEvent *>(event)->region();
        // Returning false lets every event, paints included, go on to its widget as usual.
        return false;
    }

    QHash<QWidget *, QRegion> painted;
};
