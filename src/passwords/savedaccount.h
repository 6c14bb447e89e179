#pragma once

#include <QString>

// One saved sign-in: the origin it was saved from (scheme, host and port) and the user name.
struct SavedAccount
{
    QString origin;
    QString user;

    bool operator==(const SavedAccount &) const = default;
};
