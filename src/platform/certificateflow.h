#pragma once

#include "platform/certificatepages.h"
#include "platform/standinpages.h"

#include <QObject>
#include <QUrl>

#include <optional>

class QWebEngineCertificateError;
class QWebEnginePage;
class WebEngine;

// A site whose certificate the engine does not trust: unless the user has accepted that very
// certificate for that fault of its host and port already, the program's own page tells what is wrong in place of the page asked for, under
// its address, and the user's choice there is carried out.
class CertificateFlow : public QObject, public StandInPages
{
    Q_OBJECT
public:
    CertificateFlow(WebEngine &engine, QWebEnginePage &page, QObject *parent);

    // Where the main frame is headed, redirects included.
    void noteMainTarget(const QUrl &url) { m_mainTarget = url; }
    // A certificate page seen again in the history is a navigation to the address it tells of.
    std::optional<QUrl> addressShownAt(const QUrl &url) const override;
    bool takePageArriving() override { return std::exchange(m_pageComing, false); }

    // The user's choice on a certificate page, taken only from the page that asks it.
    void onProgramLink(const QUrl &link);

signals:
    // The user accepted the certificate: the page is loaded as they asked for it.
    void proceed(const QUrl &url);
    // The user turned back from the page.
    void turnBack();

private:
    void onCertificateError(const QWebEngineCertificateError &error);

    WebEngine &m_engine;
    QWebEnginePage &m_page;
    CertificatePages m_pages;
    QUrl m_mainTarget;
    // A certificate page is on its way in place of the navigation it tells about.
    bool m_pageComing = false;
};
