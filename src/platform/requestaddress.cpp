/*
 * Turns typed text into an address, and compares addresses while ignoring the fragment, a trailing
 * slash and dot segments.
 */
#include "platform/requestaddress.h"

QUrl RequestAddress(const QString &text)
{
    return QUrl::fromUserInput(text);
}

bool SameAddress(const QUrl &a, const QUrl &b)
{
    const auto options = QUrl::RemoveFragment | QUrl::StripTrailingSlash | QUrl::NormalizePathSegments;
    return a.adjusted(options) == b.adjusted(options);
}
