#include "platform/certificateflow.h"

#include "platform/requestaddress.h"
#include "platform/webengine.h"
#include "platform/webenginecertificates.h"

#include <QWebEngineCertificateError>
#include <QWebEnginePage>

CertificateFlow::CertificateFlow(WebEngine &engine, QWebEnginePage &page, QObject *parent)
    : QObject(parent), m_engine(engine), m_page(page)
{
    connect(&m_page, &QWebEnginePage::certificateError, this, &CertificateFlow::onCertificateError);
}

std::optional<QUrl> CertificateFlow::addressShownAt(const QUrl &url) const
{
    if (const std::optional<CertificatePages::Problem> problem = m_pages.problemShownAt(url))
        return problem->url;
    return std::nullopt;
}

// The user accepts a certificate for its fault on its host and port alone. Anything else that
// fails so (a frame's page, a picture) is refused unless it is that very exception.
void CertificateFlow::onCertificateError(const QWebEngineCertificateError &error)
{
    const CertificatePages::Problem problem = ProblemOf(error);
    if (problem.overridable && m_engine.certificateExceptions().allowed(problem.exception)) {
        QWebEngineCertificateError(error).acceptCertificate();
        return;
    }
    if (!SameAddress(problem.url, m_mainTarget)) {
        QWebEngineCertificateError(error).rejectCertificate();
        return;
    }
    // The navigation waits for its answer until the page has taken its place: the engine's
    // own error page never shows.
    QWebEngineCertificateError waiting(error);
    waiting.defer();
    QMetaObject::invokeMethod(this, [this, waiting, problem]() mutable {
        m_pageComing = true;
        m_page.setHtml(m_pages.page(problem), problem.url);
        waiting.rejectCertificate();
    }, Qt::QueuedConnection);
}

void CertificateFlow::onProgramLink(const QUrl &link)
{
    const std::optional<CertificatePages::Answer> answer = m_pages.answer(link);
    if (!answer || !SameAddress(m_page.url(), answer->problem.url))
        return;
    if (answer->choice == CertificatePages::Choice::Proceed) {
        m_engine.certificateExceptions().allow(answer->problem.exception);
        emit proceed(answer->problem.url);
    } else {
        emit turnBack();
    }
}
