#pragma once

#include <QWebEngineUrlSchemeHandler>

// The resource that holds a path of the site: "." and ".." steps are dropped, so no path leads
// out of the site's folder, and the site's root is its index page.
QString MakerSiteResource(const QString &decodedPath);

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
