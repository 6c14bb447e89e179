/*
 * Answers, on its own thread, whether a request is stopped, while the filters load in the
 * background from start(). Until that load ends, filters() waits for it; if start() never ran,
 * nothing is blocked. Blocked counts, the reasons pages were stopped and one-time passes are kept
 * in hashes keyed by pageKey(). A document request resets its page's entries before any filter is
 * asked, so counts run from the page's last load.
 */
#include "blocking/contentblocker.h"

#include <QFutureWatcher>
#include <QtConcurrent>

namespace {

// Pages whose blocked requests are counted at once; more are forgotten together.
constexpr qsizetype CountedPagesMax = 256;

// Only http, https, ws and wss addresses are filtered; any other scheme is never blocked.
bool isWeb(const QUrl &url)
{
    const QString scheme = url.scheme();
    return scheme == QLatin1String("https") || scheme == QLatin1String("http") || scheme == QLatin1String("wss")
        || scheme == QLatin1String("ws");
}

QString pageKey(const QUrl &pageUrl)
{
    return pageUrl.adjusted(QUrl::RemoveFragment).toString();
}

} // namespace

ContentBlocker::ContentBlocker(Settings settings, QObject *parent) : QObject(parent), m_settings(std::move(settings))
{
}

void ContentBlocker::start()
{
    // A second call, or one while blocking is disabled, starts no second load.
    if (!m_settings.enabled || m_loading.isValid())
        return;
    m_loading = QtConcurrent::run(&LoadFilters, m_settings.sources);
    auto *watcher = new QFutureWatcher<LoadedFilters>(this);
    connect(watcher, &QFutureWatcher<LoadedFilters>::finished, this, [this, watcher] {
        watcher->deleteLater();
        loaded();
    });
    watcher->setFuture(m_loading);
}

void ContentBlocker::loaded()
{
    const LoadedFilters result = m_loading.result();
    // filters() may already have waited for and taken the result; that set is kept.
    if (!m_filters)
        m_filters = result.filters;
    if (!result.missing.isEmpty())
        emit problem(tr("Filter list not found: %1").arg(result.missing.join(QStringLiteral(", "))));
    if (!result.cacheProblem.isEmpty())
        emit problem(tr("The compiled filter lists could not be kept: %1").arg(result.cacheProblem));
}

const FilterSet *ContentBlocker::filters()
{
    // result() blocks this thread until the background load ends; without start() the future is
    // invalid and null is returned, so requests pass.
    if (!m_filters && m_loading.isValid())
        m_filters = m_loading.result().filters;
    return m_filters.get();
}

QString ContentBlocker::OriginOf(const QUrl &url)
{
    return url.adjusted(QUrl::RemovePath | QUrl::RemoveQuery | QUrl::RemoveFragment | QUrl::RemoveUserInfo)
        .toString();
}

bool ContentBlocker::subject(const QUrl &pageUrl) const
{
    return m_settings.enabled && isWeb(pageUrl);
}

bool ContentBlocker::applies(const QUrl &pageUrl) const
{
    return subject(pageUrl) && !allowedOn(pageUrl);
}

bool ContentBlocker::allowedOn(const QUrl &pageUrl) const
{
    return m_allowed.contains(OriginOf(pageUrl));
}

void ContentBlocker::setAllowedOn(const QUrl &pageUrl, bool allowed)
{
    const QString origin = OriginOf(pageUrl);
    if (allowed)
        m_allowed.insert(origin);
    else
        m_allowed.remove(origin);
    emit allowanceChosen(origin, allowed);
}

bool ContentBlocker::blocks(const QUrl &url, const QUrl &pageUrl, RequestType type)
{
    if (type == RequestType::Document) {
        // The page's count starts again with its own request.
        if (m_blocked.size() >= CountedPagesMax)
            m_blocked.clear();
        m_blocked.insert(pageKey(url), 0);
        m_blockedDocuments.remove(pageKey(url));
        // A pass is used up by this one document request, which returns before any filter is
        // asked, so the next load of that page is filtered again.
        if (m_passes.remove(pageKey(url)))
            return false;
    }
    // A request of no page is the program's own: a link saved from a page's menu, say.
    if (!isWeb(url) || pageUrl.isEmpty() || !applies(pageUrl))
        return false;
    const FilterSet *set = filters();
    if (!set)
        return false;
    const QByteArray address = url.toEncoded();
    const QByteArray page = pageUrl.toEncoded();
    const NetworkVerdict verdict = set->match(std::string_view(address.constData(), std::size_t(address.size())),
                                              std::string_view(page.constData(), std::size_t(page.size())), type);
    if (verdict.decision != NetworkVerdict::Decision::Block)
        return false;
    if (type == RequestType::Document) {
        if (m_blockedDocuments.size() >= CountedPagesMax)
            m_blockedDocuments.clear();
        // A block verdict on a document is taken to carry its filter, which is dereferenced here.
        const std::string_view filter = set->textOf(*verdict.filter);
        const std::string_view list = set->listOf(*verdict.filter);
        m_blockedDocuments.insert(pageKey(url),
                                  {QString::fromUtf8(filter.data(), qsizetype(filter.size())),
                                   QString::fromUtf8(list.data(), qsizetype(list.size()))});
    }
    // Counted under the page that asked, so a page's subresources add to its count.
    ++m_blocked[pageKey(pageUrl)];
    return true;
}

std::optional<ContentBlocker::DocumentBlock> ContentBlocker::documentBlock(const QUrl &url) const
{
    const auto found = m_blockedDocuments.constFind(pageKey(url));
    if (found == m_blockedDocuments.cend())
        return std::nullopt;
    return *found;
}

void ContentBlocker::passOnce(const QUrl &url)
{
    m_passes.insert(pageKey(url));
}

QString ContentBlocker::styleSheet(const QUrl &pageUrl)
{
    if (!applies(pageUrl))
        return {};
    const FilterSet *set = filters();
    if (!set)
        return {};
    const QByteArray page = pageUrl.toEncoded();
    return QString::fromStdString(set->styleSheet(std::string_view(page.constData(), std::size_t(page.size()))));
}

int ContentBlocker::blockedOn(const QUrl &pageUrl) const
{
    // An unknown page gives 0.
    return m_blocked.value(pageKey(pageUrl));
}
