/*
 * Builds the caption and the window-list look that mark a private window.
 */
#include "browser/privatewindows.h"

#include "platform/appnames.h"
#include "widgets/festivelook.h"

#include <QCoreApplication>
#include <QListWidgetItem>
#include <QStringList>

namespace {

constexpr QColor NightSky{25, 25, 80};

} // namespace

QString WindowCaption(const QString &title, bool privateWindow)
{
    QStringList parts;
    if (privateWindow)
        parts << PrivateWord;
    if (!title.isEmpty())
        parts << title;
    parts << AppTitle;
    // e.g. a private window on "News" gives PrivateWord, "News" and AppTitle joined by " - "; an
    // empty title leaves just the word and AppTitle.
    return parts.join(QStringLiteral(" - "));
}

void MarkPrivateEntry(QListWidgetItem &entry)
{
    QFont font = entry.font();
    font.setItalic(true);
    font.setBold(true);
    entry.setFont(font);
    entry.setBackground(NightSky);
    entry.setForeground(FestiveLook::Gold);
    const QString description = QCoreApplication::translate("PrivateWindows", "Private window");
    entry.setToolTip(description);
    entry.setData(Qt::AccessibleDescriptionRole, description);
}
