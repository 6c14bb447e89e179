#include "platform/pageblocking.h"

#include "blocking/contentblocker.h"
#include "platform/browsercontrol.h"
#include "platform/pagedialog.h"

#include <QJsonDocument>
#include <QJsonValue>
#include <QMenu>
#include <QWebEngineLoadingInfo>
#include <QWebEnginePage>
#include <QWebEngineScript>
#include <QWebEngineScriptCollection>

namespace {

const QString ScriptName = QStringLiteral("evergleam-element-hiding");

// An adopted sheet is no element of the document: the page finds nothing of it among its
// nodes, and the program's world keeps the rules out of the page's reach.
QString hidingScript(const QString &sheet)
{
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
    });
    connect(m_page, &QWebEnginePage::loadFinished, this, [this] {
        if (const int blocked = m_blocker.blockedOn(m_page->url()))
            emit m_browser.RequestsBlocked(blocked);
    });
}

void PageBlocking::prepareFor(const QUrl &url)
{
    const QString site = ContentBlocker::OriginOf(url);
    if (site == m_sheetFor)
        return;
    m_sheetFor = site;
    QWebEngineScriptCollection &scripts = m_page->scripts();
    for (const QWebEngineScript &old : scripts.find(ScriptName))
        scripts.remove(old);
    const QString sheet = m_blocker.styleSheet(url);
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
