/*
 * Maps each request the engine intercepts to one of the content blocker's request types, and
 * blocks what the blocker rejects. A request counts toward its first-party address, except a
 * top-level document, which counts toward itself.
 */
#include "platform/requestinterceptor.h"

#include "blocking/contentblocker.h"

namespace {

// Navigation preloads count as the frames they load, every kind of worker as a script, favicons as
// images and CSP reports as pings. Any type not named here is Other.
RequestType typeOf(QWebEngineUrlRequestInfo::ResourceType type)
{
    switch (type) {
    case QWebEngineUrlRequestInfo::ResourceTypeMainFrame:
    case QWebEngineUrlRequestInfo::ResourceTypeNavigationPreloadMainFrame:
        return RequestType::Document;
    case QWebEngineUrlRequestInfo::ResourceTypeSubFrame:
    case QWebEngineUrlRequestInfo::ResourceTypeNavigationPreloadSubFrame:
        return RequestType::Subdocument;
    case QWebEngineUrlRequestInfo::ResourceTypeStylesheet:
        return RequestType::Stylesheet;
    case QWebEngineUrlRequestInfo::ResourceTypeScript:
    case QWebEngineUrlRequestInfo::ResourceTypeWorker:
    case QWebEngineUrlRequestInfo::ResourceTypeSharedWorker:
    case QWebEngineUrlRequestInfo::ResourceTypeServiceWorker:
        return RequestType::Script;
    case QWebEngineUrlRequestInfo::ResourceTypeImage:
    case QWebEngineUrlRequestInfo::ResourceTypeFavicon:
        return RequestType::Image;
    case QWebEngineUrlRequestInfo::ResourceTypeFontResource:
        return RequestType::Font;
    case QWebEngineUrlRequestInfo::ResourceTypeMedia:
        return RequestType::Media;
    case QWebEngineUrlRequestInfo::ResourceTypeXhr:
        return RequestType::XmlHttpRequest;
    case QWebEngineUrlRequestInfo::ResourceTypePing:
    case QWebEngineUrlRequestInfo::ResourceTypeCspReport:
        return RequestType::Ping;
    case QWebEngineUrlRequestInfo::ResourceTypeWebSocket:
        return RequestType::WebSocket;
    default:
        return RequestType::Other;
    }
}

} // namespace

RequestInterceptor::RequestInterceptor(ContentBlocker &blocker, QObject *parent)
    : QWebEngineUrlRequestInterceptor(parent), m_blocker(blocker)
{
}

// Runs for every request of the profile. A request is blocked only when the blocker says so;
// otherwise it is left unchanged.
void RequestInterceptor::interceptRequest(QWebEngineUrlRequestInfo &info)
{
    const RequestType type = typeOf(info.resourceType());
    // A page's own request stands for the page.
    const QUrl page = type == RequestType::Document ? info.requestUrl() : info.firstPartyUrl();
    if (m_blocker.blocks(info.requestUrl(), page, type))
        info.block(true);
}
