/*
 * Turns the engine's certificate error into what the program shows and records. The problem holds
 * the failing address, a fault kind and whether the user may go on. It also holds the exception
 * that going on would store, keyed by host, port and a SHA-256 fingerprint of the chain's first
 * certificate.
 */
#include "platform/webenginecertificates.h"

#include <QCryptographicHash>
#include <QHash>
#include <QSslCertificate>
#include <QWebEngineCertificateError>

namespace {

constexpr int HttpsPort = 443;

} // namespace

CertificatePages::Problem ProblemOf(const QWebEngineCertificateError &error)
{
    // Any error type not listed here becomes Fault::Other.
    static const QHash<QWebEngineCertificateError::Type, CertificatePages::Fault> faults{
        {QWebEngineCertificateError::CertificateDateInvalid, CertificatePages::Fault::Expired},
        {QWebEngineCertificateError::CertificateCommonNameInvalid, CertificatePages::Fault::OtherSite},
        {QWebEngineCertificateError::CertificateAuthorityInvalid, CertificatePages::Fault::UnknownAuthority},
        {QWebEngineCertificateError::CertificateRevoked, CertificatePages::Fault::Revoked}};
    const QUrl url = error.url();
    const QList<QSslCertificate> chain = error.certificateChain();
    // A fault without a certificate to name makes an exception nothing can match.
    const QByteArray fingerprint = chain.isEmpty() ? QByteArray()
                                                   : QCryptographicHash::hash(chain.first().toDer(),
                                                                              QCryptographicHash::Sha256);
    // Going on is offered only if the engine allows an override and a fingerprint exists. The
    // engine's own error type is kept as an int in the exception.
    return CertificatePages::Problem{url, faults.value(error.type(), CertificatePages::Fault::Other),
                                     error.isOverridable() && !fingerprint.isEmpty(),
                                     CertificateException{url.host(), url.port(HttpsPort), fingerprint,
                                                          int(error.type())}};
}
