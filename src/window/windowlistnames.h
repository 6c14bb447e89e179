#pragma once

#include <QObject>

class BrowserControl;
class BrowserWindowSet;
class QListWidget;

// The window list's rows as a screen reader reads them: each window's number and its page's
// title ("2: Snowman Page"), kept as the title changes. The rows themselves show the numbers.
class WindowListNames : public QObject
{
    Q_OBJECT
public:
    WindowListNames(QListWidget &list, BrowserWindowSet &windows, QObject *parent = nullptr);

private:
    void watch(qint16 index, BrowserControl *browser);
    void name(qint16 index, const QString &title);

    QListWidget &m_list;
};
