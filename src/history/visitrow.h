#pragma once

#include <QList>
#include <QMetaType>
#include <QString>

// One visited page as the history keeps it: every visit to the same address adds to its counts.
struct VisitRow
{
    QString url;
    QString title;
    int visits = 0;
    // Visits that started with the address typed (or chosen) in the address box.
    int typed = 0;
    // Seconds since the epoch.
    qint64 lastVisit = 0;

    bool operator==(const VisitRow &) const = default;
};

Q_DECLARE_METATYPE(VisitRow)
