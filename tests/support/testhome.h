#pragma once

#include <QTemporaryDir>

// Points the user's home, data, configuration, cache and runtime folders at a fresh temporary
// folder for as long as it lives, so a test never reads or writes the real ones.
class TestHome
{
public:
    TestHome();
    QString path() const { return m_dir.path(); }

private:
    QTemporaryDir m_dir;
};
