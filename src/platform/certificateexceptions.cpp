/*
 * Hashes all four fields that equality compares, so equal exceptions hash alike.
 */
#include "platform/certificateexceptions.h"

#include <QHashFunctions>

size_t qHash(const CertificateException &exception, size_t seed)
{
    return qHashMulti(seed, exception.host, exception.port, exception.fingerprint, exception.error);
}
