/*
 * Puts the password script into a page, in a world of its own, with a web channel carrying its
 * messages as a bridge object's signals. The constructor installs the script and channel and turns
 * the bridge's reports of sent forms and focused fields into this object's signals; fill sends an
 * account back the other way. A process-wide log filter, installed once, keeps the channel's
 * traffic out of debug, info and warning output.
 */
#include "platform/pagepasswords.h"

#include "platform/passwordbridge.h"
#include "platform/siteorigin.h"

#include <QFile>
#include <QLoggingCategory>
#include <QWebChannel>
#include <QWebEnginePage>
#include <QWebEngineScript>
#include <QWebEngineScriptCollection>
#include <QWidget>

namespace {

// A world apart from the page's and from that of the program's other scripts.
constexpr quint32 PasswordWorld = QWebEngineScript::UserWorld + 1;
const QString BridgeName = QStringLiteral("passwords");
// The engine's log of what crosses the channel: the passwords themselves.
constexpr char ChannelLog[] = "qt.webengine.webchanneltransport";

QLoggingCategory::CategoryFilter otherFilter = nullptr;

// Runs any filter installed before this one first, then silences the channel category below
// critical.
void keepChannelOutOfLogs(QLoggingCategory *category)
{
    if (otherFilter)
        otherFilter(category);
    if (qstrcmp(category->categoryName(), ChannelLog) == 0) {
        for (const QtMsgType type : {QtDebugMsg, QtInfoMsg, QtWarningMsg})
            category->setEnabled(type, false);
    }
}

QString source(const QString &path)
{
    QFile file(path);
    file.open(QIODevice::ReadOnly);
    return QString::fromUtf8(file.readAll());
}

QWebEngineScript passwordScript()
{
    QWebEngineScript script;
    script.setName(QStringLiteral("evergleam-passwords"));
    // The channel library comes first, so it is defined when the field script runs;
    // DocumentCreation runs both before the page's own scripts.
    script.setSourceCode(source(QStringLiteral(":/qtwebchannel/qwebchannel.js"))
                         + source(QStringLiteral(":/platform/passwordfields.js")));
    script.setInjectionPoint(QWebEngineScript::DocumentCreation);
    script.setWorldId(PasswordWorld);
    // The channel answers the main frame only; the script reaches the frames it may read.
    script.setRunsOnSubFrames(false);
    return script;
}

} // namespace

PagePasswords::PagePasswords(QWebEnginePage &page, QWidget &view, QObject *parent)
    : QObject(parent), m_page(page), m_view(view), m_bridge(new PasswordBridge(this))
{
    // A function-local static runs the install once per process, however many pages are made.
    static const bool filtered = [] {
        otherFilter = QLoggingCategory::installFilter(keepChannelOutOfLogs);
        return true;
    }();
    Q_UNUSED(filtered);

    auto *channel = new QWebChannel(this);
    channel->registerObject(BridgeName, m_bridge);
    m_page.setWebChannel(channel, PasswordWorld);
    m_page.scripts().insert(passwordScript());

    connect(m_bridge, &PasswordBridge::sent, this,
            [this](const QString &origin, const QString &frameOrigin, const QString &user, const QString &password) {
                emit PasswordSubmitted(SubmittedPassword{origin, frameOrigin, user, password});
            });
    connect(m_bridge, &PasswordBridge::focused, this, [this](const QString &frameOrigin, const QRectF &box) {
        const qreal zoom = m_page.zoomFactor();
        // The script's box is in unzoomed page units: scaled by the zoom, then mapped to the
        // screen. At zoom 1.5 a box at (10, 20) sized 100×30 becomes (15, 30) sized 150×45 on the
        // view.
        const QRectF onView(box.topLeft() * zoom, box.size() * zoom);
        const QRect field(m_view.mapToGlobal(onView.topLeft().toPoint()), onView.size().toSize());
        emit AccountFieldFocused(SiteOrigin(m_page.url()), frameOrigin, field);
    });
}

void PagePasswords::fill(const QString &user, const QString &password)
{
    emit m_bridge->fill(user, password);
}
