#pragma once

#include <QObject>
#include <QPointer>
#include <QString>

#include <optional>

class PageDialog;
class QAuthenticator;
class QUrl;

// The sign-in requests of one page: a site or a proxy asks for a user name and password. Each
// is asked in a box over the page's own view, as its script dialogs are, while the rest of the
// program goes on; a request that comes while a box is open waits for it, and takes its answer
// when it asked for the same. A page whose view is hidden is refused at once, and asked to load
// again once its view is shown, so that its request comes back where the user sees it. Once
// the user cancels a box (or stops the page), the page's further requests are refused at once
// until it navigates.
class PageSignIn : public QObject
{
    Q_OBJECT
public:
    explicit PageSignIn(QWidget *view);

    // The engine asks for a request of the page, and waits for the authenticator to be filled
    // in; left empty, it is refused. The engine offers no way to ask without waiting for the
    // answer, so it waits in an event loop of its own meanwhile.
    void ask(const QUrl &url, const QString &realm, QAuthenticator *authenticator);
    void askForProxy(const QString &proxyHost, const QString &realm, QAuthenticator *authenticator);

    // The page navigates: the open box closes, requests still waiting are refused, and the
    // page may ask anew.
    void pageLeft();
    // Stop: the open box closes as Cancel does.
    void close();
    // A box is open, or is to open again once the view is shown.
    bool asking() const { return m_open || m_askWhenShown; }
    // A new document replaced the page: what the page that was asked for no longer matters, but
    // a refusal holds on.
    void documentChanged();

signals:
    // The page asked while its view was hidden, which is now shown.
    void askAgain();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    struct Asking
    {
        QString site;
        QString realm;
        bool proxy = false;
        bool operator==(const Asking &) const = default;
    };
    struct Answer
    {
        Asking asking;
        QString user;
        QString password;
    };

    void askFor(const Asking &asking, QAuthenticator *authenticator);
    std::optional<Answer> showAndWait(const Asking &asking);
    void closeQuietly();

    QWidget *m_view;
    QPointer<PageDialog> m_open;
    // The answer to the box that closed last, for the requests that waited for it.
    std::optional<Answer> m_lastAnswer;
    // Counts the pages the view has had: a request of one that is gone is refused.
    int m_generation = 0;
    bool m_refused = false;
    bool m_askWhenShown = false;
    bool m_closingQuietly = false;
};
