#pragma once

#include <QWebEngineUrlSchemeHandler>

// Serves the maker's web site, which ships inside the program, from its resources.
class MakerSiteHandler : public QWebEngineUrlSchemeHandler
{
    Q_OBJECT
public:
    // How long the site's slow page keeps the browser waiting.
    static constexpr int SlowPageDelayMs = 4000;

    using QWebEngineUrlSchemeHandler::QWebEngineUrlSchemeHandler;
    void requestStarted(QWebEngineUrlRequestJob *job) override;
};
