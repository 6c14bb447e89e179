/*
 * Applies a content blocker to one web page. On each load start, prepareFor replaces the page's
 * element-hiding script with one built from the new site's style sheet, and does so only when the
 * site changed. A load that failed because a filter blocks the whole document is replaced by
 * showStopped with a program page whose links carry a fresh random secret. onProgramLink acts on
 * those links, and addressShownAt maps that page back to the stopped address. Clearing m_sheetFor
 * makes the next load rebuild the script.
 */
#include "platform/pageblocking.h"

#include "blocking/contentblocker.h"
#include "platform/browsercontrol.h"
#include "platform/dialogscheme.h"
#include "platform/displayaddress.h"
#include "platform/pagedialog.h"
#include "platform/programpage.h"
#include "platform/requestaddress.h"

#include <QJsonDocument>
#include <QJsonValue>
#include <QMenu>
#include <QUuid>
#include <QWebEngineLoadingInfo>
#include <QWebEnginePage>
#include <QWebEngineScript>
#include <QWebEngineScriptCollection>

namespace {

const QString ScriptName = QStringLiteral("evergleam-element-hiding");
const QString ChoicePrefix = QStringLiteral("blocked/");

// For secret s and choice back this gives DialogScheme, a colon, then blocked/s/back, which
// onProgramLink splits after the prefix into exactly two parts.
QString choiceLink(const QString &secret, const QString &choice)
{
    return DialogScheme + QLatin1Char(':') + ChoicePrefix + secret + QLatin1Char('/') + choice;
}

// An adopted sheet is no element of the document: the page finds nothing of it among its
// nodes, and the program's world keeps the rules out of the page's reach.
QString hidingScript(const QString &sheet)
{
    // A one-element JSON array makes the sheet's quotes and line breaks a valid script literal,
    // and the script reads it back as element 0.
    const QString text = QString::fromUtf8(QJsonDocument::fromVariant(QVariantList{sheet}).toJson(QJsonDocument::Compact));
    return QStringLiteral("(function(){const s=new CSSStyleSheet();s.replaceSync(%1[0]);"
                          "document.adoptedStyleSheets=[...document.adoptedStyleSheets,s];})();")
        .arg(text);
}

} // namespace

PageBlocking::PageBlocking(QWebEnginePage *page, ContentBlocker &blocker, BrowserControl &browser)
    : QObject(&browser), m_page(page), m_blocker(blocker), m_browser(browser)
{
    connect(m_page, &QWebEnginePage::loadingChanged, this, [this](const QWebEngineLoadingInfo &info) {
        if (info.status() == QWebEngineLoadingInfo::LoadStartedStatus)
            prepareFor(info.url());
        else if (info.status() == QWebEngineLoadingInfo::LoadFailedStatus && m_blocker.documentBlock(info.url()))
            // Once the engine is done with the navigation it ended.
            QMetaObject::invokeMethod(this, [this, url = info.url()] { showStopped(url); }, Qt::QueuedConnection);
    });
    // After the page's own news of its end ("Done"), which it would cover.
    connect(
        m_page, &QWebEnginePage::loadFinished, this,
        [this] {
            if (const int blocked = m_blocker.blockedOn(m_page->url()))
                emit m_browser.RequestsBlocked(blocked);
        },
        Qt::QueuedConnection);
}

void PageBlocking::prepareFor(const QUrl &url)
{
    const QString site = ContentBlocker::OriginOf(url);
    // The same origin as the last load keeps the installed script, so reloads and navigation
    // within a site leave it alone.
    if (site == m_sheetFor)
        return;
    m_sheetFor = site;
    QWebEngineScriptCollection &scripts = m_page->scripts();
    // Earlier copies are removed first, so at most one hiding script is ever installed.
    for (const QWebEngineScript &old : scripts.find(ScriptName))
        scripts.remove(old);
    const QString sheet = m_blocker.styleSheet(url);
    // With no rules, no script is installed, yet m_sheetFor still records the site, so the next
    // load there changes nothing.
    if (sheet.isEmpty())
        return;
    QWebEngineScript script;
    script.setName(ScriptName);
    script.setSourceCode(hidingScript(sheet));
    script.setInjectionPoint(QWebEngineScript::DocumentCreation);
    script.setWorldId(QWebEngineScript::ApplicationWorld);
    script.setRunsOnSubFrames(false);
    scripts.insert(script);
}

void PageBlocking::addToMenu(QMenu *menu)
{
    const QUrl url = m_page->url();
    if (!m_blocker.subject(url))
        return;
    QAction *allow = menu->addAction(tr("Allow ads on %1").arg(SiteOf(url)));
    allow->setCheckable(true);
    allow->setChecked(m_blocker.allowedOn(url));
    connect(allow, &QAction::toggled, this, [this, url](bool allowed) {
        m_blocker.setAllowedOn(url, allowed);
        // The sheet and the requests of the page as it is now go with the old answer.
        m_sheetFor.clear();
        m_page->triggerAction(QWebEnginePage::Reload);
    });
}

void PageBlocking::showStopped(const QUrl &url)
{
    const std::optional<ContentBlocker::DocumentBlock> why = m_blocker.documentBlock(url);
    if (!why)
        return;
    // Each stopped page gets its own secret, so only links that this program page carries match an
    // entry.
    const QString secret = QUuid::createUuid().toString(QUuid::Id128);
    m_stopped.insert(secret, url);
    const QString body = QStringLiteral("<p>%1</p><p>%2 <code>%3</code><br>%4 <code>%5</code></p>"
                                        "<p><a class='safe' href='%6'>%7</a><a class='unsafe' href='%8'>%9</a></p>")
                             .arg(tr("The page <b>%1</b> was not opened: a filter for whole pages stops it.")
                                      .arg(DisplayAddress(url).toHtmlEscaped()),
                                  tr("Filter:"), why->filter.toHtmlEscaped(), tr("List:"), why->list.toHtmlEscaped(),
                                  choiceLink(secret, QStringLiteral("back")), tr("Go back"),
                                  choiceLink(secret, QStringLiteral("open")), tr("Open it this once"));
    // Marks the coming document as the program's own, and takePageArriving reads and clears this
    // mark once.
    m_pageComing = true;
    m_page->setHtml(ProgramPageHtml(tr("Page blocked"), body), url);
}

std::optional<QUrl> PageBlocking::addressShownAt(const QUrl &url) const
{
    // Only a data address is looked at; the one whose decoded text holds a known back link names
    // the stopped address.
    if (url.scheme() != QStringLiteral("data"))
        return std::nullopt;
    const QString content = url.path(QUrl::FullyDecoded);
    for (auto it = m_stopped.cbegin(); it != m_stopped.cend(); ++it) {
        if (content.contains(choiceLink(it.key(), QStringLiteral("back"))))
            return it.value();
    }
    return std::nullopt;
}

void PageBlocking::onProgramLink(const QUrl &link)
{
    if (link.scheme() != DialogScheme || !link.path().startsWith(ChoicePrefix))
        return;
    const QStringList parts = link.path().mid(ChoicePrefix.size()).split(QLatin1Char('/'));
    const auto stopped = m_stopped.constFind(parts.value(0));
    // A stale link does nothing: it needs a known secret, exactly two parts, and a page still at
    // the stopped address.
    if (parts.size() != 2 || stopped == m_stopped.cend() || !SameAddress(m_page->url(), *stopped))
        return;
    if (parts[1] == QStringLiteral("open")) {
        // The one-time pass is granted before proceed is emitted, so it is already in place for
        // the navigation that follows.
        m_blocker.passOnce(*stopped);
        emit proceed(*stopped);
    } else if (parts[1] == QStringLiteral("back")) {
        emit turnBack();
    }
}
