#pragma once

#include <QString>

// Blocking message boxes with a single OK button, titled with the application title.
class MessageBox
{
public:
    virtual ~MessageBox() = default;
    virtual void information(const QString &text) = 0;
    virtual void critical(const QString &text) = 0;
};
