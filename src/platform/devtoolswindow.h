#pragma once

#include <QObject>
#include <QPointer>

class QWebEnginePage;
class QWebEngineView;
class QWidget;

// The engine's inspector for a page, in a window of its own: made when first asked for, brought
// forward when asked again, and gone when closed or with the page's view.
class DevToolsWindow : public QObject
{
    Q_OBJECT
public:
    DevToolsWindow(QWebEnginePage &page, QWidget &view, QObject *parent = nullptr);

    void show();

private:
    QWebEnginePage &m_page;
    QWidget &m_view;
    QPointer<QWebEngineView> m_window;
};
