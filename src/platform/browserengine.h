#pragma once

#include <QString>
#include <QStringList>

#include <functional>

class BrowserControl;
class ClearableData;
class ContentBlocker;
class QWidget;

// A notification a page shows.
struct PageNotification
{
    QString origin;
    QString title;
    QString message;
};

// How pages' text fields are checked for spelling.
struct SpellCheck
{
    // The languages, as the dictionaries are named ("en-US").
    QStringList languages;
    // The user's own words, one a line, which count as spelled right; the page's menu adds to it.
    QString wordListPath;
};

// Makes browser instances. Creation can fail (no engine, or no more instances to be had);
// the caller then gets nullptr and nothing has changed.
class BrowserEngine
{
public:
    // What an instance's pages keep. Normal pages keep cookies, cache, visited links and the
    // like in the user's data, shared by all of them. Private pages keep them in memory only,
    // shared by the private pages of the run and by no normal page, and gone when the program
    // ends.
    enum class Profile { Normal, Private };

    virtual ~BrowserEngine() = default;
    virtual BrowserControl *createBrowser(QWidget *parent, Profile profile) = 0;
    // What the engine keeps of the user's browsing: visited links, cookies, cached files.
    virtual ClearableData &storedData() = 0;
    // Where the notifications of pages allowed to show them go.
    virtual void setNotificationPresenter(std::function<void(const PageNotification &)> presenter) = 0;
    // What decides which requests of the pages are blocked; before the first instance.
    virtual void setContentBlocker(ContentBlocker &) {}
    // How text fields are checked, before the first instance. problem is told, for the status
    // bar, of a language that has no dictionary and of a word that could not be kept.
    virtual void setSpellCheck(const SpellCheck &, std::function<void(const QString &)> /*problem*/) {}
};
