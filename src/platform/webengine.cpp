#include "platform/webengine.h"

#include "blocking/contentblocker.h"
#include "platform/browserpage.h"
#include "platform/dialogscheme.h"
#include "platform/enginehelper.h"
#include "platform/makersitehandler.h"
#include "platform/makersitescheme.h"
#include "platform/pageaccessibility.h"
#include "platform/pagedialog.h"
#include "platform/requestinterceptor.h"
#include "platform/viewrendering.h"
#include "platform/webenginedownload.h"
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

// A script of the program's own, run in every frame before the page's scripts.
QWebEngineScript frameScript(const QString &name, const QString &source, quint32 world)
{
    QWebEngineScript script;
    script.setName(name);
    script.setSourceCode(source);
    script.setInjectionPoint(QWebEngineScript::DocumentCreation);
    script.setWorldId(world);
    script.setRunsOnSubFrames(true);
    return script;
}

QString scriptSource(const QString &file)
{
    QFile source(QStringLiteral(":/platform/") + file);
    source.open(QIODevice::ReadOnly);
    return QString::fromUtf8(source.readAll());
}

// The reports are made where the page's scripts cannot reach; the dialogs must replace the
// page's own functions, and so run in the page's world, knowing nothing of the reports' token.
QWebEngineScript pageReporter(const QString &token)
{
    return frameScript(QStringLiteral("evergleam-page-reporter"),
                       scriptSource(QStringLiteral("pagereporter.js")).replace(QStringLiteral("@REPORT_TOKEN@"), token),
                       QWebEngineScript::ApplicationWorld);
}

// The engine cuts the text of its dialogs at this many characters.
constexpr int EngineDialogTextMax = 10240;

QWebEngineScript pageDialogs(const QString &token)
{
    // An announcement carries a message and a default text, each quoted with at worst six
    // characters for one; the token, the kind, the id and the names take less than 200.
    static_assert(2 * 6 * PageDialog::AnnouncedTextMax + 200 < EngineDialogTextMax,
                  "an announcement cut by the engine would never arrive");
    return frameScript(QStringLiteral("evergleam-page-dialogs"),
                       scriptSource(QStringLiteral("pagedialogs.js"))
                           .replace(QStringLiteral("@DIALOG_TOKEN@"), token)
                           .replace(QStringLiteral("@DIALOG_TEXT_MAX@"), QString::number(PageDialog::AnnouncedTextMax))
                           .replace(QStringLiteral("@DIALOG_SCHEME@"), DialogScheme),
                       QWebEngineScript::MainWorld);
}

QString newToken()
{
    return QUuid::createUuid().toString(QUuid::Id128) + QLatin1Char(':');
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
      m_reportToken(newToken()),
      m_dialogToken(newToken())
{
}

WebEngine::~WebEngine() = default;

bool WebEngine::start()
{
    if (m_profile)
        return true;
    if (!EngineHelperUsable())
        return false;
    // The engine settles how it draws, and whether pages are accessible, when its first profile
    // starts it.
    ChooseViewRendering();
    EnablePageAccessibilityWhenAssisted();
    m_profile = new QWebEngineProfile(QStringLiteral("evergleam"), this);
    m_profile->setPersistentStoragePath(m_storagePath + QStringLiteral("storage"));
    m_profile->setCachePath(m_storagePath + QStringLiteral("cache"));
    m_profile->setPersistentCookiesPolicy(QWebEngineProfile::AllowPersistentCookies);
    m_dialogScheme = new DialogSchemeHandler(this);
    if (m_blocker)
        m_blocker->start();
    setUpProfile(*m_profile);
    m_data.attach(m_profile);
    return true;
}

void WebEngine::setUpProfile(QWebEngineProfile &profile)
{
    profile.settings()->setAttribute(QWebEngineSettings::FullScreenSupportEnabled, true);
    // PDF documents show in the engine's own viewer, which is a plugin of its, rather than
    // being saved as downloads.
    profile.settings()->setAttribute(QWebEngineSettings::PluginsEnabled, true);
    profile.settings()->setAttribute(QWebEngineSettings::PdfViewerEnabled, true);
    // A file the user opens may show other files by links, but its scripts may not read them:
    // each file is a site of its own.
    profile.settings()->setAttribute(QWebEngineSettings::LocalContentCanAccessFileUrls, false);
    profile.installUrlSchemeHandler(MakerSiteScheme.toLatin1(), new MakerSiteHandler(&profile));
    profile.installUrlSchemeHandler(DialogScheme.toLatin1(), m_dialogScheme);
    profile.scripts()->insert(pageReporter(m_reportToken));
    profile.scripts()->insert(pageDialogs(m_dialogToken));
    connect(&profile, &QWebEngineProfile::downloadRequested, this, &WebEngine::onDownloadRequested);
    profile.setNotificationPresenter([this](std::unique_ptr<QWebEngineNotification> notification) {
        notification->show();
        if (m_presenter)
            m_presenter(PageNotification{notification->origin().toString(), notification->title(),
                                         notification->message()});
    });
    m_spelling.attach(profile);
    if (m_blocker)
        profile.setUrlRequestInterceptor(new RequestInterceptor(*m_blocker, &profile));
}

// A profile without a name is the engine's off-the-record one: cookies, cache, local storage,
// visited links and answers to pages live in memory, and go with the profile.
QWebEngineProfile &WebEngine::privateProfileMade()
{
    if (!m_privateProfile) {
        m_privateProfile = new QWebEngineProfile(this);
        setUpProfile(*m_privateProfile);
    }
    return *m_privateProfile;
}

void WebEngine::setNotificationPresenter(std::function<void(const PageNotification &)> presenter)
{
    m_presenter = std::move(presenter);
}

// A download is its browser's to decide on and report. The engine's link from a download to its
// page is not asked for: it reads memory that is gone once the frame that asked has been removed.
// The browser whose page asked for the address takes it; one that no page claims (its window
// gone, or a link with a download attribute) goes to a window that is shown, as a page's
// download all the same.
void WebEngine::onDownloadRequested(QWebEngineDownloadRequest *request)
{
    m_browsers.removeAll(nullptr);
    // A page saved, or a PDF document saved as itself, is its browser's own.
    for (WebEngineBrowser *browser : std::as_const(m_browsers)) {
        if (browser->takePageSave(request))
            return;
    }
    if (request->isSavePageDownload()) {
        request->cancel();
        return;
    }
    WebEngineBrowser *owner = nullptr;
    bool byUser = false;
    for (WebEngineBrowser *browser : std::as_const(m_browsers)) {
        const WebEngineBrowser::Claim claim = browser->claimDownload(request->url());
        if (claim != WebEngineBrowser::Claim::None) {
            owner = browser;
            byUser = claim == WebEngineBrowser::Claim::ByUser;
            break;
        }
    }
    for (WebEngineBrowser *browser : std::as_const(m_browsers)) {
        if (!owner && browser->takeUserActivation()) {
            owner = browser;
            byUser = true;
        }
    }
    for (WebEngineBrowser *browser : std::as_const(m_browsers)) {
        if (!owner && browser->isVisible())
            owner = browser;
    }
    if (owner)
        owner->offerDownload(new WebEngineDownload(request), byUser);
    if (request->state() == QWebEngineDownloadRequest::DownloadRequested)
        request->cancel();
}

BrowserControl *WebEngine::createBrowser(QWidget *parent, Profile profile)
{
    if (!start())
        return nullptr;
    QWebEngineProfile &pages = profile == Profile::Private ? privateProfileMade() : *m_profile;
    auto *browser = new WebEngineBrowser(*this, pages, new QWebEngineView(parent));
    m_browsers.append(browser);
    return browser;
}

void WebEngine::endRenderer(qint64 pid)
{
    // Only ever a renderer of the engine's own: the number may have gone to another process.
    if (pid <= 0 || !isOwnRenderer(pid))
        return;
    m_endedRenderers.insert(pid);
    ::kill(pid_t(pid), SIGKILL);
}
