#pragma once

#include <QWebEngineHttpRequest>

class QWebEnginePage;
struct NavigationRequest;

// The engine's request for a navigation request of the program: its method, body and headers.
QWebEngineHttpRequest HttpRequestOf(const NavigationRequest &request);

// The engine loads a posted request only over HTTP; to any other scheme (the bundled maker site's)
// the current page submits a form built from the body, as the original form did.
void PostFromPage(QWebEnginePage &page, const QUrl &url, const QByteArray &body);
