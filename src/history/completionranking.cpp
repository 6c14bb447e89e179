#include "history/completionranking.h"

#include <QRegularExpression>

#include <algorithm>
#include <array>

namespace {

constexpr qint64 SecondsPerDay = 24 * 60 * 60;

struct RecencyWeight
{
    qint64 days; // the last visit at most this many days ago
    double weight;
};
// A page visited today outweighs one visited ten times as often last year.
constexpr std::array<RecencyWeight, 4> RecencyWeights{{{4, 100}, {14, 70}, {31, 50}, {90, 30}}};
// The weight for a last visit more than 90 days old.
constexpr double OldVisitWeight = 10;

QString withoutPrefixes(QString text)
{
    // The pattern only matches a lower-case scheme, so both callers lower the text first.
    static const QRegularExpression scheme(QStringLiteral("^[a-z][a-z0-9+.-]*://"));
    text.remove(scheme);
    if (text.startsWith(QLatin1String("www.")))
        text.remove(0, 4);
    return text;
}

// Case-insensitive; a hit counts only at the start of the title or after a character that is not a
// letter or digit, so "wiki" matches "The Wiki" but not "Dewiki".
bool startsATitleWord(const QString &title, const QString &term)
{
    qsizetype at = 0;
    while ((at = title.indexOf(term, at, Qt::CaseInsensitive)) >= 0) {
        if (at == 0 || !title.at(at - 1).isLetterOrNumber())
            return true;
        // Moves on by one character, so a hit at a word start later in the title is still found
        // after a hit inside a word.
        ++at;
    }
    return false;
}

} // namespace

QString AddressForMatching(const QString &url)
{
    return withoutPrefixes(url.toLower());
}

QStringList CompletionTerms(const QString &typed)
{
    QStringList terms;
    for (const QString &word : typed.toLower().split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        const QString term = withoutPrefixes(word);
        if (!term.isEmpty())
            terms << term;
    }
    return terms;
}

bool MatchesTerms(const VisitRow &row, const QStringList &terms)
{
    // No terms match nothing, so typing only spaces or a bare scheme offers no pages.
    if (terms.isEmpty())
        return false;
    const QString address = AddressForMatching(row.url);
    return std::all_of(terms.begin(), terms.end(), [&](const QString &term) {
        return address.contains(term) || startsATitleWord(row.title, term);
    });
}

double VisitScore(const VisitRow &row, qint64 now)
{
    // Age is in seconds. Example: 3 visits with the last one 10 days ago score 3 × 70 = 210, while
    // 20 visits last year score 20 × 10 = 200.
    const qint64 age = now - row.lastVisit;
    double weight = OldVisitWeight;
    for (const RecencyWeight &step : RecencyWeights) {
        if (age <= step.days * SecondsPerDay) {
            weight = step.weight;
            break;
        }
    }
    return row.visits * weight;
}

QList<VisitRow> RankCompletions(QList<VisitRow> candidates, const QString &typed, qint64 now)
{
    const QStringList terms = CompletionTerms(typed);
    candidates.removeIf([&terms](const VisitRow &row) { return !MatchesTerms(row, terms); });
    // Ties are broken by typed rows first, then the latest visit, then URL. std::unique below
    // removes only adjacent rows with equal URLs, keeping the first one; identical copies of a
    // page compare equal on every key, so they sort side by side.
    std::sort(candidates.begin(), candidates.end(), [now](const VisitRow &a, const VisitRow &b) {
        const double scoreA = VisitScore(a, now);
        const double scoreB = VisitScore(b, now);
        if (scoreA != scoreB)
            return scoreA > scoreB;
        if (a.typed != b.typed)
            return a.typed > b.typed;
        if (a.lastVisit != b.lastVisit)
            return a.lastVisit > b.lastVisit;
        return a.url < b.url;
    });
    // The same page can come from both of the store's lists of candidates.
    candidates.erase(std::unique(candidates.begin(), candidates.end(),
                                 [](const VisitRow &a, const VisitRow &b) { return a.url == b.url; }),
                     candidates.end());
    // The list is cut after duplicates are removed, so that copies of a page do not take up any of
    // the places.
    if (candidates.size() > MaxCompletions)
        candidates.resize(MaxCompletions);
    return candidates;
}
