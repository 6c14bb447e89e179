#pragma once

#include <QPointer>
#include <QWidget>

class QWebEnginePage;
class QWebEngineView;

// A page that asked for full screen, shown on a window of its own that fills the screen until
// the page leaves full screen or the user presses Esc. The page then returns to its own view.
class FullScreenView : public QWidget
{
    Q_OBJECT
public:
    FullScreenView(QWebEnginePage *page, QWebEngineView *home);
    ~FullScreenView() override;

protected:
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWebEngineView *m_view;
    QPointer<QWebEngineView> m_home;
};
