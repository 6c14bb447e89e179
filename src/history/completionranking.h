#pragma once

#include "history/visitrow.h"

#include <QList>
#include <QString>
#include <QStringList>

// How many pages the address box offers at most.
inline constexpr int MaxCompletions = 8;

// The address as typed text is matched against it: lower case, without its scheme and a
// leading "www.".
QString AddressForMatching(const QString &url);

// The words of what was typed, each as AddressForMatching makes an address (a word typed as
// "https://www.snow" looks for "snow").
QStringList CompletionTerms(const QString &typed);

// Every term is found somewhere in the address, or starts a word of the title.
bool MatchesTerms(const VisitRow &row, const QStringList &terms);

// Visited often and lately: the visits, weighed by how long ago the last one was.
double VisitScore(const VisitRow &row, qint64 now);

// The candidates that match what was typed, best first (visited often and lately, then typed
// before, then the latest), at most MaxCompletions of them.
QList<VisitRow> RankCompletions(QList<VisitRow> candidates, const QString &typed, qint64 now);
