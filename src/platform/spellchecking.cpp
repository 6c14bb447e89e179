/*
 * Keeps the user's own spelling words and the spell-check languages for web profiles. configure
 * must come first: it keeps only the languages whose dictionary file exists and reads the word
 * list. attach copies the list into a profile's folder and turns checking on. A word added from
 * the context menu is saved, copied to each persistent profile, and those profiles reread it.
 */
#include "platform/spellchecking.h"

#include "platform/userfile.h"

#include <QAction>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QMenu>
#include <QWebEngineContextMenuRequest>
#include <QWebEngineProfile>

#include <algorithm>

namespace {

// The engine's own list of the user's words, in the profile's folder.
const QString EngineWordListName = QStringLiteral("Custom Dictionary.txt");
// Longer words the engine drops from its list.
constexpr int MaxWordBytes = 99;

const QString DictionaryFolderName = QStringLiteral("qtwebengine_dictionaries");

// Reads one word per line and drops blank, unkeepable and repeated words. A file that cannot be
// opened gives an empty list.
QStringList readWords(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QStringList words;
    for (const QString &line : QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'))) {
        const QString word = line.trimmed();
        if (IsKeepableWord(word) && !words.contains(word))
            words << word;
    }
    return words;
}

} // namespace

bool IsKeepableWord(const QString &word)
{
    // The limit counts UTF-8 bytes, not characters: a word of 50 two-byte letters is 100 bytes and
    // is refused.
    if (word.isEmpty() || word.toUtf8().size() > MaxWordBytes)
        return false;
    return std::none_of(word.begin(), word.end(), [](QChar c) {
        return c.isSpace() || c.category() == QChar::Other_Control || c.category() == QChar::Other_Format;
    });
}

QString DictionaryFolder()
{
    // The environment variable takes precedence. Otherwise the first of the application's folder
    // and Qt's data folder that holds the dictionary folder wins; empty means neither does.
    const QString named = qEnvironmentVariable("QTWEBENGINE_DICTIONARIES_PATH");
    if (!named.isEmpty())
        return named;
    for (const QString &candidate : {QCoreApplication::applicationDirPath(), QLibraryInfo::path(QLibraryInfo::DataPath)}) {
        const QString folder = QDir(candidate).filePath(DictionaryFolderName);
        if (QFileInfo(folder).isDir())
            return folder;
    }
    return {};
}

// A language without a dictionary would only have the engine warn on every page: it is left out,
// and said once, when the window that says it has been set up.
void SpellChecking::configure(const SpellCheck &spelling, std::function<void(const QString &)> problem)
{
    m_problem = std::move(problem);
    m_spelling.wordListPath = spelling.wordListPath;
    m_spelling.languages.clear();
    const QDir folder(DictionaryFolder());
    for (const QString &language : spelling.languages) {
        if (QFileInfo(folder.filePath(language + QStringLiteral(".bdic"))).isFile()) {
            m_spelling.languages << language;
            continue;
        }
        // Queued, the report reaches the handler only after control returns to the event loop.
        QMetaObject::invokeMethod(
            this, [this, language] { m_problem(tr("No spelling dictionary for %1").arg(language)); },
            Qt::QueuedConnection);
    }
    m_words = readWords(m_spelling.wordListPath);
}

void SpellChecking::attach(QWebEngineProfile &profile)
{
    // Every profile is remembered even when there are no languages, so a word added later is still
    // copied to it.
    m_profiles.append(&profile);
    if (m_spelling.languages.isEmpty())
        return;
    // The word list is copied before the languages are set. A failed copy is reported through the
    // problem callback, and checking is still switched on.
    handOver(profile);
    profile.setSpellCheckLanguages(m_spelling.languages);
    profile.setSpellCheckEnabled(true);
}

bool SpellChecking::handOver(const QWebEngineProfile &profile)
{
    // Off-the-record profiles get no file and count as handed over.
    return profile.isOffTheRecord()
        || writeWords(QDir(profile.persistentStoragePath()).filePath(EngineWordListName), EngineWordListName);
}

void SpellChecking::addToMenu(QMenu &menu, const QWebEngineContextMenuRequest &request)
{
    const QString word = request.misspelledWord();
    if (!request.isContentEditable() || !IsKeepableWord(word))
        return;
    const QStringList suggestions = request.spellCheckerSuggestions();
    QAction *afterSuggestions = nullptr;
    // The new item goes before the first entry that is not a suggestion, which puts it after the
    // suggestions. With no such entry, the null position appends it at the end.
    for (QAction *action : menu.actions()) {
        if (!suggestions.contains(action->text())) {
            afterSuggestions = action;
            break;
        }
    }
    auto *add = new QAction(tr("Add to dictionary"), &menu);
    connect(add, &QAction::triggered, this, [this, word] { addWord(word); });
    menu.insertAction(afterSuggestions, add);
}

void SpellChecking::addWord(const QString &word)
{
    if (!IsKeepableWord(word) || m_words.contains(word))
        return;
    // The word is added first because writeWords saves the whole list. If saving fails, the word
    // is taken back out so the list matches the file.
    m_words << word;
    if (!writeWords(m_spelling.wordListPath, tr("the word list"))) {
        m_words.removeLast();
        return;
    }
    m_profiles.removeAll(nullptr);
    for (QWebEngineProfile *profile : std::as_const(m_profiles)) {
        // Profiles whose copy fails are left alone and keep the list they had.
        if (!profile->isOffTheRecord() && handOver(*profile)) {
            // Only a change of languages has the engine read its list again.
            profile->setSpellCheckLanguages({});
            profile->setSpellCheckLanguages(m_spelling.languages);
        }
    }
}

bool SpellChecking::writeWords(const QString &path, const QString &fileName)
{
    // Each word ends with a newline, the last one too.
    const UserFileWrite written = WriteUserFile(path, (m_words.join(QLatin1Char('\n')) + QLatin1Char('\n')).toUtf8());
    if (written.link.found())
        m_problem(LinkSetAsideText(written.link));
    if (!written)
        m_problem(tr("Could not save %1: %2").arg(fileName, written.reason));
    return bool(written);
}
