#pragma once

#include <QObject>
#include <QPointer>
#include <QUrl>
#include <QWebEngineFullScreenRequest>

class FullScreenView;
class QWebEngineView;
class QWidget;

// The view of a browser instance's page: when it shows, where Tab goes from it, the user's
// input in it, and the page filling the screen.
class PageView : public QObject
{
    Q_OBJECT
public:
    PageView(QWebEngineView &view, QObject *parent);
    ~PageView() override;

    // The empty document a new window starts with, which its opener can write into.
    static bool isFirstDocument(const QUrl &url);

    void setVisible(bool visible);
    bool isVisible() const { return m_visible; }
    bool navigated() const { return m_navigated; }
    // Until its first page is asked for, an instance has nothing to show, and the window's own
    // background shows through.
    void showOnceNavigated();
    // A new window's first document, which its opener can write into, is not drawn.
    void holdFirstDocument(bool held) { m_firstDocumentHeld = held; }
    // A load ended with the page at url.
    void documentLoaded(const QUrl &url);
    // Tab moves from the page to next, and Shift+Tab back.
    void placeInTabOrderBefore(QWidget *next);
    // The page's script dialogs, its sign-in boxes and its permission questions all open over the view.
    bool dialogOpen() const;

signals:
    // The user clicked or typed in the page.
    void userActed();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void orderTabs();
    void onFullScreenRequested(QWebEngineFullScreenRequest request);

    QWebEngineView &m_view;
    QPointer<FullScreenView> m_fullScreen;
    // What Tab moves to from the page.
    QPointer<QWidget> m_tabNext;
    bool m_visible = false;
    bool m_navigated = false;
    bool m_firstDocumentHeld = false;
};
