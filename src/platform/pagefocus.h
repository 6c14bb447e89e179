#pragma once

#include <QObject>
#include <QPointer>
#include <QTimer>

class QAccessibleInterface;
class QWebEngineView;
class QWidget;

// The keyboard going into a page, as a screen reader can follow it. The engine's view takes the
// keyboard with an input widget of its own, which the toolkit reports focused; but the engine's
// accessible view counts only the page's document among its children, so to a screen reader
// the input widget is an object without a place in the window, which it rejects as a dead one
// (Orca's "zombie") and says nothing more. After each such report the object the page itself
// has focused is reported (its focused element, or its document; the view, named after the
// page, before there is one), which a screen reader finds in the window and reads; and again
// when a new page has arrived while the keyboard is there, once the engine has replaced the
// old page's document, which a screen reader would find gone.
// A question shown over the page (a dialog, a permission, a sign-in) is reported too, for
// those who did not hear it take the keyboard.
class PageFocus : public QObject
{
    Q_OBJECT
public:
    // How often, and how many times, a page that arrived is looked at for its new document.
    static constexpr int DocumentCheckMs = 100;
    static constexpr int DocumentChecks = 30;

    explicit PageFocus(QWebEngineView &view);

signals:
    // A question appeared over the page while the keyboard stayed elsewhere.
    void promptShown(const QString &question);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void watchInput();
    void report();
    void checkDocument();
    QAccessibleInterface *document() const;
    void promptOpened(QWidget *prompt);

    QWebEngineView &m_view;
    QPointer<QWidget> m_input;
    // The document of the page being left, compared only: it may be gone.
    const QAccessibleInterface *m_leaving = nullptr;
    QTimer m_documentCheck;
    int m_checksLeft = 0;
};
