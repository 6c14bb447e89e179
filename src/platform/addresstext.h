#pragma once

#include <QUrl>

// The address a text typed into the address box stands for: with a scheme as written, or as
// a host and path ("example.com/news", "127.0.0.1:8080"), or a local file path. An empty URL
// when the text is none, such as words with spaces between them.
QUrl AddressFromText(const QString &text);
