#pragma once

#include "history/visitrow.h"

#include <QList>
#include <QObject>
#include <QString>

class HistoryThread;
class QKeyEvent;
class QLineEdit;
class QListWidget;
class QWidget;

// The list of visited pages under the address box while one types in it. Down and Up move in
// it, putting the highlighted page's address in the box; Enter or a click goes there;
// Shift+Delete removes the highlighted page from the history; Esc closes the list and gives
// back what was typed. The pages come from the history thread, so typing never waits for them.
// The list sees the box's keys before the window's own keys do (Esc closes the list rather than
// stopping the page) when it is made after them: the filter installed last runs first.
class AddressCompletion : public QObject
{
    Q_OBJECT
public:
    AddressCompletion(QLineEdit &edit, QWidget &host, HistoryThread &history, QObject *parent = nullptr);

    void close();
    bool isOpen() const;
    // The pages offered, best first.
    const QList<VisitRow> &rows() const { return m_rows; }
    // The highlighted row, -1 for none.
    int highlighted() const;

signals:
    // A page of the list was clicked: its address is in the box, to be gone to.
    void chosen();
    // The list shows the pages for what was typed last.
    void shown();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void typedText(const QString &text);
    void completionsReady(const QString &typed, const QList<VisitRow> &rows);
    void highlight(int row);
    void removeHighlighted();
    void choose(int row);
    void fill();
    // A key on its way to the address box; true when the list used it up.
    bool keyPressed(const QKeyEvent &key);

    QLineEdit &m_edit;
    HistoryThread &m_history;
    QListWidget *m_list;
    QString m_typed;
    QList<VisitRow> m_rows;
};
