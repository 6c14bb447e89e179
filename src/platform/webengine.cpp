#include "platform/webengine.h"

#include "platform/browserpage.h"
#include "platform/dialogscheme.h"
#include "platform/downloadsaver.h"
#include "platform/enginehelper.h"
#include "platform/makersitehandler.h"
#include "platform/makersitescheme.h"
#include "platform/viewrendering.h"
#include "platform/webenginebrowser.h"

#include <QCoreApplication>
#include <QFile>
#include <QUuid>
#include <QWebEngineDownloadRequest>
#include <QWebEngineNotification>
#include <QWebEngineProfile>
#include <QWebEngineScript>
#include <QWebEngineScriptCollection>
#include <QWebEngineSettings>
#include <QWebEngineView>

#include <csignal>

namespace {

QWebEngineScript pageReporter(const QString &token)
{
    QFile source(QStringLiteral(":/platform/pagereporter.js"));
    source.open(QIODevice::ReadOnly);
    QWebEngineScript script;
    script.setName(QStringLiteral("evergleam-page-reporter"));
    script.setSourceCode(QString::fromUtf8(source.readAll())
                             .replace(QStringLiteral("@REPORT_TOKEN@"), token)
                             .replace(QStringLiteral("@DIALOG_SCHEME@"), DialogScheme));
    script.setInjectionPoint(QWebEngineScript::DocumentCreation);
    script.setWorldId(QWebEngineScript::MainWorld);
    script.setRunsOnSubFrames(true);
    return script;
}

qint64 parentOf(qint64 pid)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return 0;
    // "pid (name) state ppid ...": the name may hold spaces, so count from its closing bracket.
    const QByteArray fields = stat.readAll();
    return fields.mid(fields.lastIndexOf(')') + 2).split(' ').value(1).toLongLong();
}

// The engine's renderers are forked by its helper programs, which the program started.
bool isOwnRenderer(qint64 pid)
{
    const qint64 helper = parentOf(pid);
    return helper > 0 && parentOf(helper) == QCoreApplication::applicationPid();
}

} // namespace

WebEngine::WebEngine(const QString &storagePath, QObject *parent)
    : QObject(parent),
      m_storagePath(storagePath),
      m_reportToken(QUuid::createUuid().toString(QUuid::Id128) + QLatin1Char(':'))
{
}

WebEngine::~WebEngine() = default;

bool WebEngine::start()
{
    if (m_profile)
        return true;
    if (!EngineHelperUsable())
        return false;
    // The engine settles how it draws when its first profile starts it.
    ChooseViewRendering();
    m_profile = new QWebEngineProfile(QStringLiteral("evergleam"), this);
    m_profile->setPersistentStoragePath(m_storagePath + QStringLiteral("storage"));
    m_profile->setCachePath(m_storagePath + QStringLiteral("cache"));
    m_profile->setPersistentCookiesPolicy(QWebEngineProfile::AllowPersistentCookies);
    m_profile->settings()->setAttribute(QWebEngineSettings::FullScreenSupportEnabled, true);
    // PDF documents show in the engine's own viewer, which is a plugin of its, rather than
    // being saved as downloads.
    m_profile->settings()->setAttribute(QWebEngineSettings::PluginsEnabled, true);
    m_profile->settings()->setAttribute(QWebEngineSettings::PdfViewerEnabled, true);
    m_profile->installUrlSchemeHandler(MakerSiteScheme.toLatin1(), new MakerSiteHandler(this));
    m_dialogScheme = new DialogSchemeHandler(this);
    m_profile->installUrlSchemeHandler(DialogScheme.toLatin1(), m_dialogScheme);
    m_profile->scripts()->insert(pageReporter(m_reportToken));
    // A page's download is its browser's to save and report; any other is saved all the same.
    connect(m_profile, &QWebEngineProfile::downloadRequested, this, [this](QWebEngineDownloadRequest *download) {
        if (auto *page = qobject_cast<BrowserPage *>(download->page()))
            emit page->downloadRequested(download);
        else
            new DownloadSaver(download, this);
    });
    m_profile->setNotificationPresenter([this](std::unique_ptr<QWebEngineNotification> notification) {
        notification->show();
        if (m_presenter)
            m_presenter(PageNotification{notification->origin().toString(), notification->title(),
                                         notification->message()});
    });
    m_data.attach(m_profile);
    return true;
}

void WebEngine::setNotificationPresenter(std::function<void(const PageNotification &)> presenter)
{
    m_presenter = std::move(presenter);
}

BrowserControl *WebEngine::createBrowser(QWidget *parent)
{
    if (!start())
        return nullptr;
    return new WebEngineBrowser(*this, new QWebEngineView(parent));
}

void WebEngine::endRenderer(qint64 pid)
{
    // Only ever a renderer of the engine's own: the number may have gone to another process.
    if (pid <= 0 || !isOwnRenderer(pid))
        return;
    m_endedRenderers.insert(pid);
    ::kill(pid_t(pid), SIGKILL);
}
