#pragma once

#include <QPointer>
#include <QWidget>

class QLabel;
class QWebEnginePage;
class QWebEngineView;

// A page that asked for full screen, shown on a window of its own that fills the screen until
// the page leaves full screen or the user presses Esc. The page then returns to its own view.
// For its first few seconds a note over the page tells how to leave.
class FullScreenView : public QWidget
{
    Q_OBJECT
public:
    static constexpr int NoteMs = 4000;
    static constexpr int NoteTop = 24;

    FullScreenView(QWebEnginePage *page, QWebEngineView *home);
    ~FullScreenView() override;

protected:
    void closeEvent(QCloseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWebEngineView *m_view;
    QLabel *m_note;
    QPointer<QWebEngineView> m_home;
};
