#pragma once

#include <QObject>
#include <QString>

#include <array>

class AccessibleItem;
class AccessibleItems;

// Says something to the user of a screen reader without moving the keyboard: a notification of
// the window's own shows itself with the words as its name. Screen readers speak a notification
// as it shows, wherever the focus is; a name change alone they would not. They read the name
// when they come to the event, and skip an event when another of the same object follows it:
// notices said one after another are different notifications, in turn.
class Announcer : public QObject
{
    Q_OBJECT
public:
    // More than a screen reader falls behind by while a page loads.
    static constexpr int Notices = 8;

    explicit Announcer(AccessibleItems &items, QObject *parent = nullptr);

    void say(const QString &words);

private:
    std::array<AccessibleItem *, Notices> m_notices;
    int m_last = 0;
};
