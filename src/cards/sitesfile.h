#pragma once

#include "cards/sitecard.h"
#include "platform/userfile.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>

// The sites file keeps the cards from one run to the next: a fixed text header, a 16-bit card
// count, then one record per card: design (16 bits), address and title (each a 32-bit length
// and that many bytes of Windows-1252 text), left and top (16 bits each). Integers are
// little-endian and signed.
inline constexpr QByteArrayView SitesFileHeader("Quillfern Software Evergleam Browser 1.0\r\n");

struct SitesFileContents
{
    // The cards read before the end of the records or the first damaged one.
    QList<SiteCard> cards;
    // The header, every counted record and nothing more: the file holds nothing the cards lack.
    bool whole = false;
};

// Reads as many cards as the bytes hold, stopping at the first record that is cut short or
// damaged (a design outside 1 to CardDesigns, a length below 0 or beyond the bytes left). A
// stored count below 0 gives no cards. Never takes memory for more than the bytes can hold.
SitesFileContents DecodeSitesFile(QByteArrayView bytes);
// At most MaxCardCount cards.
QByteArray EncodeSitesFile(const QList<SiteCard> &cards);
// An address as the file keeps it: in its encoded ASCII form (host in Punycode, the rest
// percent-encoded). An address that is ASCII already is kept as it is.
QByteArray AddressToAscii(const QString &url);

// A missing or unreadable file reads as no cards.
SitesFileContents ReadSitesFile(const QString &path);
// Writes the cards as WriteUserFile writes a file: the previous file stays as it was unless
// the new one is whole on the disk.
UserFileWrite WriteSitesFile(const QString &path, const QList<SiteCard> &cards);
// Where a file that could not be read whole is kept before it is first replaced.
QString SitesFileCopyPath(const QString &path);
