#pragma once

#include <QWebEngineUrlRequestInterceptor>

class ContentBlocker;

// Asks the filters about every request of the profile's pages, on the user's thread, as the
// engine calls it there.
class RequestInterceptor : public QWebEngineUrlRequestInterceptor
{
    Q_OBJECT
public:
    RequestInterceptor(ContentBlocker &blocker, QObject *parent);

    void interceptRequest(QWebEngineUrlRequestInfo &info) override;

private:
    ContentBlocker &m_blocker;
};
