#pragma once

#include "platform/browserengine.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QStringList>

#include <functional>

class QMenu;
class QWebEngineContextMenuRequest;
class QWebEngineProfile;

// The spelling of a profile's text fields, checked with the dictionaries installed with the
// program and the user's own word list. The engine counts as spelled right the words of a file of
// its own in the profile's folder, which it reads when its languages change: the list is handed
// to it there at start and after each word the page's menu adds.
class SpellChecking : public QObject
{
    Q_OBJECT
public:
    explicit SpellChecking(QObject *parent = nullptr) : QObject(parent) {}

    void configure(const SpellCheck &spelling, std::function<void(const QString &)> problem);
    // The profile's pages are checked from now on. An off-the-record profile keeps no file: the
    // user's words are not known to it.
    void attach(QWebEngineProfile &profile);
    // "Add to dictionary" for the misspelled word the menu is about, after the engine's
    // suggestions for it.
    void addToMenu(QMenu &menu, const QWebEngineContextMenuRequest &request);
    // Kept in the word list, and no longer marked, once the list is written.
    void addWord(const QString &word);

private:
    bool writeWords(const QString &path, const QString &fileName);
    bool handOver(const QWebEngineProfile &profile);

    SpellCheck m_spelling;
    std::function<void(const QString &)> m_problem = [](const QString &) {};
    QStringList m_words;
    QList<QPointer<QWebEngineProfile>> m_profiles;
};

// A word the engine takes into its list: one word of text, no longer than it keeps.
bool IsKeepableWord(const QString &word);

// The folder the engine takes its dictionaries from: the one QTWEBENGINE_DICTIONARIES_PATH names,
// else the first of the folders qtwebengine_dictionaries beside the program and among Qt's data
// that exists.
QString DictionaryFolder();
