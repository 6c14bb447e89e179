#pragma once

#include "platform/pagefeatures.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QUrl>
#include <QWebEnginePage>

class PageDialog;

// A page's requests to use something (its camera, the location), asked one at a time over the
// page's own view, as its dialogs are. A request of a page in a window not on screen waits
// there until the window is shown.
class PermissionPrompts : public QObject
{
    Q_OBJECT
public:
    explicit PermissionPrompts(QWidget *view);

    void ask(const QUrl &origin, QWebEnginePage::Feature feature, PageFeatures features);
    // The page no longer asks.
    void cancel(const QUrl &origin, QWebEnginePage::Feature feature);
    // The page was replaced: its requests went with it.
    void closeAll();
    // The question on screen, if any.
    PageDialog *open() const { return m_open; }

signals:
    // chosen is false when the user chose nothing (Esc, or the request went away).
    void answered(const QUrl &origin, QWebEnginePage::Feature feature, PageFeatures features, bool allowed,
                  bool chosen);

private:
    struct Request
    {
        QUrl origin;
        QWebEnginePage::Feature feature;
        PageFeatures features;
    };
    void showNext();

    QWidget *m_view;
    QList<Request> m_waiting;
    QPointer<PageDialog> m_open;
};
