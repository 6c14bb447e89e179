#pragma once

#include <QString>
#include <QUrl>

// Every address the program shows (the address box, the status bar, the names of bulbs and
// cards, the site a dialog speaks for) is written in these forms, so that no host can pass
// for another.

// A host as it is shown: in its own letters when every label is written in one script, else
// in its ASCII (punycode) form. A label mixing scripts ("pаypal" with a Cyrillic "а"), or one
// made wholly of Cyrillic letters that look Latin ("аррӏе") under a top-level domain that is
// not Cyrillic, would pass for a Latin name. Digits, hyphens and marks belong to any script;
// Latin with the scripts of Chinese, Japanese or Korean counts as one, as it is written there.
QString DisplayHost(const QString &host);

// The address as text, its host in the form DisplayHost gives.
QString DisplayAddress(const QUrl &url);
