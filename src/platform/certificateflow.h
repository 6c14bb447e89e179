#pragma once

#include "platform/certificatepages.h"

#include <QObject>
#include <QUrl>

#include <optional>

class QWebEngineCertificateError;
class QWebEnginePage;
class WebEngine;

// A site whose certificate the engine does not trust: unless the user has accepted that very
// certificate for that fault of its host and port already, the program's own page tells what is wrong in place of the page asked for, under
// its address, and the user's choice there is carried out.
class CertificateFlow : public QObject
{
    Q_OBJECT
public:
    CertificateFlow(WebEngine &engine, QWebEnginePage &page, QObject *parent);

    // Where the main frame is headed, redirects included.
    void noteMainTarget(const QUrl &url) { m_mainTarget = url; }
    // The address a certificate page shown at url stands for, if it is one: seen again in the
    // history, it is a navigation to that address.
    std::optional<QUrl> addressShownAt(const QUrl &url) const;
    // True once, when the certificate page itself arrives: it takes the place of the navigation
    // it tells about and is none of its own.
    bool takePageArriving() { return std::exchange(m_pageComing, false); }

    // The user's choice on a certificate page, taken only from the page that asks it.
    void onProgramLink(const QUrl &link);

signals:
    // The user accepted the certificate: the page is loaded as they asked for it.
    void proceed(const QUrl &url);
    void goBack();
    // Turned back with nowhere to go back to.
    void leaveForBlank();

private:
    void onCertificateError(const QWebEngineCertificateError &error);

    WebEngine &m_engine;
    QWebEnginePage &m_page;
    CertificatePages m_pages;
    QUrl m_mainTarget;
    // A certificate page is on its way in place of the navigation it tells about.
    bool m_pageComing = false;
};
