#include "platform/certificateflow.h"

#include "platform/requestaddress.h"
#include "platform/webengine.h"

#include <QAction>
#include <QHash>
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

// Anything else that fails so (a frame's page) is refused.
void CertificateFlow::onCertificateError(const QWebEngineCertificateError &error)
{
    static const QHash<QWebEngineCertificateError::Type, CertificatePages::Fault> faults{
        {QWebEngineCertificateError::CertificateDateInvalid, CertificatePages::Fault::Expired},
        {QWebEngineCertificateError::CertificateCommonNameInvalid, CertificatePages::Fault::OtherSite},
        {QWebEngineCertificateError::CertificateAuthorityInvalid, CertificatePages::Fault::UnknownAuthority},
        {QWebEngineCertificateError::CertificateRevoked, CertificatePages::Fault::Revoked}};
    const QUrl url = error.url();
    if (error.isOverridable() && m_engine.certificateAllowed(url.host())) {
        QWebEngineCertificateError(error).acceptCertificate();
        return;
    }
    if (!SameAddress(url, m_mainTarget)) {
        QWebEngineCertificateError(error).rejectCertificate();
        return;
    }
    // The navigation waits for its answer until the page has taken its place: the engine's
    // own error page never shows.
    QWebEngineCertificateError waiting(error);
    waiting.defer();
    const CertificatePages::Problem problem{url, faults.value(error.type(), CertificatePages::Fault::Other),
                                            error.isOverridable()};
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
        m_engine.allowCertificateOf(answer->problem.url.host());
        emit proceed(answer->problem.url);
    } else if (m_page.action(QWebEnginePage::Back)->isEnabled()) {
        emit goBack();
    } else {
        emit leaveForBlank();
    }
}
