#pragma once

#include "blocking/filterloading.h"
#include "blocking/requesttype.h"

#include <QFuture>
#include <QHash>
#include <QObject>
#include <QSet>
#include <QString>
#include <QUrl>

#include <optional>

// The program's side of blocking: which requests of which pages the filters stop, the sites the
// user allows ads on, and how many requests each page had blocked. Asked on the thread it
// lives on; the filters are read on another.
class ContentBlocker : public QObject
{
    Q_OBJECT
public:
    struct Settings
    {
        bool enabled = true;
        FilterSources sources;
    };
    // What stopped a page itself: the filter's line and the list it is in.
    struct DocumentBlock
    {
        QString filter;
        QString list;
    };

    explicit ContentBlocker(Settings settings, QObject *parent = nullptr);

    // Starts reading the filters; a request asked about before they are ready waits for them.
    void start();
    bool enabled() const { return m_settings.enabled; }

    // Whether to stop a request for url, made for the page at pageUrl. A page itself (typed,
    // clicked, or opened by another) is stopped only by a filter made for whole pages. Only the
    // web's own addresses, asked for by pages, are subject to the filters.
    bool blocks(const QUrl &url, const QUrl &pageUrl, RequestType type);
    // Why the page at this address was stopped when it was last asked for, if it was.
    std::optional<DocumentBlock> documentBlock(const QUrl &url) const;
    // The user goes on to a stopped page all the same: its next request is let through.
    void passOnce(const QUrl &url);
    // What to hide on the page, as a style sheet; empty where nothing is.
    QString styleSheet(const QUrl &pageUrl);
    // How many requests of the page at this address were blocked since it was last loaded.
    int blockedOn(const QUrl &pageUrl) const;

    // Whether the filters apply to the page at all: a page of the web, on a site the user did
    // not allow ads on.
    bool applies(const QUrl &pageUrl) const;
    bool subject(const QUrl &pageUrl) const;
    // The user's say for a page's site; allowanceChosen tells it on.
    bool allowedOn(const QUrl &pageUrl) const;
    void setAllowedOn(const QUrl &pageUrl, bool allowed);
    // The sites (scheme, host and port) ads are allowed on, as the user's answers keep them.
    void setAllowedOrigins(const QSet<QString> &origins) { m_allowed = origins; }
    static QString OriginOf(const QUrl &url);

signals:
    void allowanceChosen(const QString &origin, bool allowed);
    // Said once: a list that could not be read, or the compiled filters that could not be kept.
    void problem(const QString &text);

private:
    const FilterSet *filters();
    void loaded();

    Settings m_settings;
    QFuture<LoadedFilters> m_loading;
    std::shared_ptr<const FilterSet> m_filters;
    QSet<QString> m_allowed;
    QHash<QString, int> m_blocked;
    QHash<QString, DocumentBlock> m_blockedDocuments;
    QSet<QString> m_passes;
};
