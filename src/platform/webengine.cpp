#include "platform/webengine.h"

#include "platform/makersitehandler.h"
#include "platform/makersitescheme.h"
#include "platform/webenginebrowser.h"

#include <QFile>
#include <QUuid>
#include <QWebEngineProfile>
#include <QWebEngineScript>
#include <QWebEngineScriptCollection>
#include <QWebEngineView>

namespace {

QWebEngineScript pageReporter(const QString &token)
{
    QFile source(QStringLiteral(":/platform/pagereporter.js"));
    source.open(QIODevice::ReadOnly);
    QWebEngineScript script;
    script.setName(QStringLiteral("evergleam-page-reporter"));
    script.setSourceCode(QString::fromUtf8(source.readAll()).replace(QStringLiteral("@REPORT_TOKEN@"), token));
    script.setInjectionPoint(QWebEngineScript::DocumentCreation);
    script.setWorldId(QWebEngineScript::MainWorld);
    script.setRunsOnSubFrames(true);
    return script;
}

} // namespace

WebEngine::WebEngine(const QString &storagePath, QObject *parent)
    : QObject(parent),
      m_profile(new QWebEngineProfile(QStringLiteral("evergleam"), this)),
      m_reportToken(QUuid::createUuid().toString(QUuid::Id128) + QLatin1Char(':'))
{
    m_profile->setPersistentStoragePath(storagePath + QStringLiteral("storage"));
    m_profile->setCachePath(storagePath + QStringLiteral("cache"));
    m_profile->setPersistentCookiesPolicy(QWebEngineProfile::AllowPersistentCookies);
    m_profile->installUrlSchemeHandler(MakerSiteScheme.toLatin1(), new MakerSiteHandler(this));
    m_profile->scripts()->insert(pageReporter(m_reportToken));
}

WebEngine::~WebEngine() = default;

BrowserControl *WebEngine::createBrowser(QWidget *parent)
{
    return new WebEngineBrowser(*this, new QWebEngineView(parent));
}
