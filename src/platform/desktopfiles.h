#pragma once

#include <QString>

// The desktop's handling of the user's files.
class DesktopFiles
{
public:
    virtual ~DesktopFiles() = default;
    // Opens the file in the program the desktop has for its type.
    virtual void open(const QString &path) = 0;
    // Shows the file's folder in the file manager, with the file selected where it can.
    virtual void showInFolder(const QString &path) = 0;
};

// The desktop's default programs, and its file manager through org.freedesktop.FileManager1 on
// the session bus; without that service the folder opens as a file does.
class QtDesktopFiles : public DesktopFiles
{
public:
    void open(const QString &path) override;
    void showInFolder(const QString &path) override;
};
