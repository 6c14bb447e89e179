#pragma once

#include <QString>

class SettingsStore;

// The search address when the settings give none: DuckDuckGo's search without scripts.
inline const QString DefaultSearchAddress = QStringLiteral("https://html.duckduckgo.com/html/?q=%s");

// Where the text typed into the address box leads: the address it is, or, for words that are
// no address, the search address with the words, percent-encoded, in place of its "%s". One
// word without a dot is searched for too, unless it is localhost or written as a host (with a
// port, a path or a scheme).
QString AddressOrSearch(const QString &typed, const QString &searchAddress);

// The search address of the settings, [Browsing] SearchAddress, read whenever it is used.
class SearchAddress
{
public:
    explicit SearchAddress(const SettingsStore &settings) : m_settings(settings) {}

    QString addressFor(const QString &typed) const;

private:
    const SettingsStore &m_settings;
};
