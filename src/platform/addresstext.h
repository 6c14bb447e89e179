#pragma once

#include <QUrl>

// The address a text typed into the address box stands for: with a scheme as written, or as
// a host and path ("example.com/news", "127.0.0.1:8080"), or a local file path. An empty URL
// when the text is none, such as words with spaces between them.
QUrl AddressFromText(const QString &text);

// An address the browser opens when it comes from outside (the command line, another start, the
// windows of the last run): a web address, a file, or a page of the bundled maker site. Script
// and data addresses are not taken from outside.
bool IsOpenableAddress(const QUrl &url);
