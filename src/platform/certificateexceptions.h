#pragma once

#include <QByteArray>
#include <QSet>
#include <QString>

// What the user accepts by going on to a site despite its certificate: that certificate, for
// that fault, from that host and port alone.
struct CertificateException
{
    QString host;
    int port = 0;
    // The SHA-256 of the certificate as it came (DER).
    QByteArray fingerprint;
    // The engine's kind of fault.
    int error = 0;

    friend bool operator==(const CertificateException &, const CertificateException &) = default;
};

size_t qHash(const CertificateException &exception, size_t seed = 0);

// The exceptions the user made, for as long as the program runs.
class CertificateExceptions
{
public:
    void allow(const CertificateException &exception) { m_allowed.insert(exception); }
    bool allowed(const CertificateException &exception) const { return m_allowed.contains(exception); }

private:
    QSet<CertificateException> m_allowed;
};
