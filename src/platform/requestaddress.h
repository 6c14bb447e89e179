#pragma once

#include <QUrl>

// The address a navigation request's text names.
QUrl RequestAddress(const QString &text);

// Whether two addresses name the same page: the engine reports an address as it normalised it,
// not as it was asked for.
bool SameAddress(const QUrl &a, const QUrl &b);
