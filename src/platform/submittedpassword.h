#pragma once

#include <QString>

// A form sent with a password in it, as the program's own script read it: the origin of the
// page, that of the frame whose form it was, and what the user typed.
struct SubmittedPassword
{
    QString origin;
    QString frameOrigin;
    QString user;
    QString password;
};
