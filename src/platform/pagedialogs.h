#pragma once

#include "platform/pagedialog.h"

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QUrl>

class DialogSchemeHandler;
class QWebEngineUrlRequestJob;

// The script dialogs of one page, shown one at a time over its own view. A page's script
// announces a dialog, then waits for the answer on a request of the dialog scheme; neither
// holds up the engine or the program. Sending the page elsewhere or stopping it closes the open
// dialog. From a page's second dialog on, the user may stop its dialogs; until the page is
// replaced, alert() then returns at once, confirm() answers false, prompt() null, and a leave
// prompt lets the user leave.
class PageDialogs : public QObject
{
    Q_OBJECT
public:
    PageDialogs(DialogSchemeHandler &scheme, QWidget *view);

    // A page's script announces dialog id; false when the page may not show one now, and its
    // script then answers at once as a stopped dialog does.
    bool announce(const QString &id, PageDialog::Kind kind, const QUrl &origin, const QString &message,
                  const QString &defaultText);
    // The request on which the announced dialog id waits: the dialog opens, and the request is
    // answered with the user's answer.
    void open(const QString &id, QWebEngineUrlRequestJob *job);

    // An alert the engine raised itself, which waits for nothing: it is shown all the same.
    void showAlert(const QUrl &origin, const QString &message);
    // The engine asks before the page is left; true lets it go. The engine offers no way to
    // ask without waiting for the answer, so it waits in an event loop of its own meanwhile.
    bool leave(const QUrl &origin);

    // A new document replaced the page: its dialogs are counted afresh.
    void documentChanged();
    // The user sends the page elsewhere: the open dialog closes, and until the page is replaced
    // or stays, it shows no more, except to ask whether it may be left.
    void pageLeft();
    // The page stays after all: the navigation that was to replace it ended.
    void pageStayed();
    // Stop: the open dialog closes, and no announced one opens.
    void close();

signals:
    // The page waits for the user, and its renderer with it, while a dialog is open.
    void openChanged(bool open);
    // The user chose to stay on the page, so the navigation that would have left it never starts.
    void stayed();

private:
    struct Announced
    {
        PageDialog::Kind kind;
        QUrl origin;
        QString message;
        QString defaultText;
    };

    bool mayShow(PageDialog::Kind kind) const;
    PageDialog *show(const Announced &dialog);
    void answered(bool accepted);
    void forgetAnnounced();

    DialogSchemeHandler &m_scheme;
    QWidget *m_view;
    QHash<QString, Announced> m_announced;
    QPointer<PageDialog> m_open;
    QPointer<QWebEngineUrlRequestJob> m_waiting;
    int m_shown = 0;
    bool m_stopped = false;
    bool m_leaving = false;
};
