// Saved passwords on the real engine, kept by a real gnome-keyring on a session bus of the test's
// own: a sign-in saved, offered and filled on its own origin only, never on another port, in a
// frame of another origin or into a field out of sight, and removed from the panel. Before the
// keyring starts, the same bus has no Secret Service at all: nothing is asked, and the status bar
// says why once.

#include "enginefixture.h"
#include "passwords/accountindex.h"
#include "passwords/accountlist.h"
#include "passwords/passwordkeeper.h"
#include "passwords/passwordprompt.h"
#include "passwords/passwordspanel.h"
#include "platform/keychainvault.h"
#include "platform/siteorigin.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <QWebEnginePage>
#include <QWebEngineView>

namespace {

const QString SecretService = QStringLiteral("org.freedesktop.secrets");

// A session bus that starts no service of its own: only what the test starts is on it.
const QByteArray BusConfig = "<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN\"\n"
                             " \"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n"
                             "<busconfig><type>session</type><listen>unix:tmpdir=/tmp</listen>"
                             "<policy context=\"default\"><allow send_destination=\"*\" eavesdrop=\"true\"/>"
                             "<allow eavesdrop=\"true\"/><allow own=\"*\"/></policy></busconfig>\n";

// The user name field, then the password field, at fixed places.
QByteArray signInForm(const QByteArray &style = {})
{
    return "<form method='post' action='/welcome.htm'>"
           "<input id='user' name='user' style='position:absolute;left:10px;top:10px;width:200px;height:24px'>"
           "<input id='password' name='password' type='password' "
           "style='position:absolute;left:10px;top:50px;width:200px;height:24px;"
        + style + "'></form>";
}

const QByteArray SignInPage = "<!DOCTYPE html><title>Sign in</title>" + signInForm();

// What the user typed and sent, in the page's own form.
void signIn(const Browsing &b, const QString &user, const QString &password)
{
    evaluated(b, QStringLiteral("document.getElementById('user').value = '%1';"
                                "document.getElementById('password').value = '%2';"
                                "document.forms[0].requestSubmit(); ''")
                     .arg(user, password));
}

bool loaded(const Browsing &b, const QString &url)
{
    b.form().EditUrl->setText(url);
    QTest::keyClick(b.form().EditUrl, Qt::Key_Return);
    return QTest::qWaitFor([&] { return b.view()->url().toString() == url && b.idle(); }, LoadTimeout);
}

PasswordPrompt *prompt(const Browsing &b)
{
    PasswordPrompt *open = b.form().findChild<PasswordPrompt *>();
    return open && open->isVisible() ? open : nullptr;
}

QString question(PasswordPrompt *open)
{
    return open->findChild<QLabel *>()->text();
}

void pressIn(QWidget *parent, const QString &text)
{
    for (QPushButton *button : parent->findChildren<QPushButton *>()) {
        if (button->text() == text)
            button->click();
    }
}

AccountList *offer(const Browsing &b)
{
    AccountList *open = b.form().findChild<AccountList *>();
    return open && open->isVisible() ? open : nullptr;
}

void pick(AccountList *list, int row)
{
    auto *users = list->findChild<QListWidget *>();
    QTest::mouseClick(users->viewport(), Qt::LeftButton, {}, users->visualItemRect(users->item(row)).center());
}

PasswordVault::Outcome keyringHolds(const SavedAccount &account)
{
    KeychainVault vault;
    std::optional<PasswordVault::Outcome> outcome;
    vault.read(PasswordKey(account), [&](PasswordVault::Outcome found, const QString &) { outcome = found; });
    return QTest::qWaitFor([&] { return outcome.has_value(); }, LoadTimeout) ? *outcome
                                                                             : PasswordVault::Outcome::Failed;
}

} // namespace

class TestPasswords : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void origins_data();
    void origins();
    void accountIndex_data();
    void accountIndex();
    void withoutKeyring();
    void savedOfferedFilledAndRemoved();

private:
    void startKeyring();

    QTemporaryDir m_dir;
    QProcess m_bus;
    QProcess m_keyring;
};

void TestPasswords::initTestCase()
{
    for (const char *tool : {"dbus-daemon", "gnome-keyring-daemon"}) {
        if (QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty())
            QFAIL("needs the packages dbus-daemon and gnome-keyring");
    }
    QFile config(m_dir.filePath(QStringLiteral("bus.conf")));
    QVERIFY(config.open(QIODevice::WriteOnly) && config.write(BusConfig) == BusConfig.size());
    config.close();
    m_bus.start(QStringLiteral("dbus-daemon"),
                {QStringLiteral("--config-file=") + config.fileName(), QStringLiteral("--nofork"),
                 QStringLiteral("--print-address=1")});
    QVERIFY(m_bus.waitForReadyRead(LoadTimeout));
    // Before anything of the program's reaches for a bus.
    qputenv("DBUS_SESSION_BUS_ADDRESS", m_bus.readLine().trimmed());
}

void TestPasswords::cleanupTestCase()
{
    for (QProcess *process : {&m_keyring, &m_bus}) {
        process->terminate();
        process->waitForFinished();
    }
}

// An unlocked keyring in a folder of the test's own.
void TestPasswords::startKeyring()
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    const QString home = m_dir.filePath(QStringLiteral("keyring"));
    QVERIFY(QDir().mkpath(home + QStringLiteral("/run")));
    QFile(home + QStringLiteral("/run")).setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner
                                                        | QFileDevice::ExeOwner);
    environment.insert(QStringLiteral("HOME"), home);
    environment.insert(QStringLiteral("XDG_DATA_HOME"), home + QStringLiteral("/data"));
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), home + QStringLiteral("/config"));
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), home + QStringLiteral("/run"));
    m_keyring.setProcessEnvironment(environment);
    m_keyring.start(QStringLiteral("gnome-keyring-daemon"),
                    {QStringLiteral("--foreground"), QStringLiteral("--unlock"), QStringLiteral("--components=secrets")});
    QVERIFY(m_keyring.waitForStarted());
    // The login keyring is made with this password, and left unlocked.
    m_keyring.write("evergleam");
    m_keyring.closeWriteChannel();
    QTRY_VERIFY_WITH_TIMEOUT(QDBusConnection::sessionBus().interface()->isServiceRegistered(SecretService),
                             LoadTimeout);
}

void TestPasswords::origins_data()
{
    QTest::addColumn<QString>("url");
    QTest::addColumn<QString>("origin");
    QTest::addColumn<QString>("site");
    QTest::newRow("the scheme's own port is left out")
        << "https://Example.ORG:443/a?b#c" << "https://example.org" << "example.org";
    QTest::newRow("another port is part of it") << "http://127.0.0.1:8080/x" << "http://127.0.0.1:8080"
                                                << "127.0.0.1:8080";
    QTest::newRow("http and https differ") << "http://example.org:443/" << "http://example.org:443"
                                           << "example.org:443";
    QTest::newRow("IPv6 in brackets") << "http://[::1]:81/" << "http://[::1]:81" << "[::1]:81";
    QTest::newRow("international names as pages see them")
        << "https://bücher.example/" << "https://xn--bcher-kva.example" << "xn--bcher-kva.example";
    QTest::newRow("a user and password in the address are no part of it")
        << "https://me:secret@example.org/" << "https://example.org" << "example.org";
    QTest::newRow("files keep no passwords") << "file:///home/me/a.htm" << "" << "";
    QTest::newRow("nor pages of data") << "data:text/html,<form>" << "" << "";
}

// The origin a password is saved for and offered on, and the site the prompts name.
void TestPasswords::origins()
{
    QFETCH(QString, url);
    QFETCH(QString, origin);
    QFETCH(QString, site);
    QCOMPARE(SiteOrigin(QUrl(url)), origin);
    if (!origin.isEmpty())
        QCOMPARE(SiteName(origin), site);
}

void TestPasswords::accountIndex_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QList<SavedAccount>>("accounts");
    QTest::addColumn<QStringList>("never");
    const QList<SavedAccount> two{{"https://a.example", "alice"}, {"https://a.example", "bob \"b\"\n"}};
    QTest::newRow("written and read back") << EncodeAccountIndex(AccountIndex{two, {"http://b.example"}}) << two
                                           << QStringList{"http://b.example"};
    QTest::newRow("not an index") << "[1,2" << QList<SavedAccount>() << QStringList();
    QTest::newRow("entries not whole are left out")
        << "{\"accounts\":[{\"origin\":\"https://a.example\"},{\"origin\":\"https://a.example\",\"user\":"
           "\"alice\"},7],\"never\":[\"http://b.example\",null]}"
        << QList<SavedAccount>{{"https://a.example", "alice"}} << QStringList{"http://b.example"};
}

// The index of saved accounts, and keys that never mix one account up with another.
void TestPasswords::accountIndex()
{
    QFETCH(QString, text);
    QFETCH(QList<SavedAccount>, accounts);
    QFETCH(QStringList, never);
    const AccountIndex index = DecodeAccountIndex(text);
    QCOMPARE(index.accounts, accounts);
    QCOMPARE(index.neverSites, never);
    QStringList keys{AccountIndexKey};
    for (const SavedAccount &account : accounts)
        keys.append(PasswordKey(account));
    keys.append(PasswordKey({"https://a.example alice", ""}));
    keys.append(PasswordKey({"https://a.example", " alice"}));
    QCOMPARE(QSet<QString>(keys.begin(), keys.end()).size(), keys.size());
}

// A bus with no Secret Service on it: the page goes on, nothing is asked, and the status bar
// tells why, once.
void TestPasswords::withoutKeyring()
{
    Browsing b([](HttpServer &server) { server.setHtml("/signin.htm", SignInPage); });
    QVERIFY(b.ok);
    QVERIFY(!QDBusConnection::sessionBus().interface()->isServiceRegistered(SecretService));
    QSignalSpy sent(b.windows().Browser(1), &BrowserControl::PasswordSubmitted);
    for (const QString &said : {QStringLiteral("Passwords cannot be saved: no keyring is running"),
                                QStringLiteral("Something else")}) {
        QVERIFY(loaded(b, b.server.url("/signin.htm")));
        const qsizetype before = sent.size();
        signIn(b, "alice", "s3cret");
        QTRY_COMPARE_WITH_TIMEOUT(sent.size(), before + 1, LoadTimeout);
        QVERIFY(!prompt(b));
        QCOMPARE(b.form().gCurStatusBarText(), said);
        b.form().SetStatusBarText(QStringLiteral("Something else"));
    }
}

void TestPasswords::savedOfferedFilledAndRemoved()
{
    startKeyring();
    HttpServer other;
    QVERIFY(other.start());
    Browsing b([](HttpServer &server) {
        server.setHtml("/signin.htm", SignInPage);
        server.setHtml("/welcome.htm", "<title>Welcome</title>");
        // The first form's password field is there but out of sight.
        server.setHtml("/unseen.htm", "<!DOCTYPE html><title>Unseen</title>"
                                      "<form><input id='hiddenUser'><input id='hiddenPassword' type='password' "
                                      "style='opacity:0'></form><div style='position:absolute;top:100px'>"
                                          + signInForm() + "</div>");
    });
    QVERIFY(b.ok);
    const QString site = SiteOrigin(QUrl(b.server.url()));
    const QString otherSite = SiteOrigin(QUrl(other.url()));
    // The page of another port holds the first site's sign-in in a frame, and a form of its own.
    other.setHtml("/framed.htm", "<!DOCTYPE html><title>Framed</title><iframe src='" + b.server.url("/signin.htm").toUtf8()
                                     + "' style='position:absolute;left:0;top:0;width:300px;height:100px;border:0'>"
                                       "</iframe><div style='position:absolute;top:200px'>"
                                     + signInForm() + "</div>");
    other.setHtml("/welcome.htm", "<title>Welcome</title>");
    BrowserControl *browser = b.windows().Browser(1);
    QSignalSpy sent(browser, &BrowserControl::PasswordSubmitted);
    QSignalSpy focused(browser, &BrowserControl::AccountFieldFocused);

    // Saved after signing in.
    QVERIFY(loaded(b, b.server.url("/signin.htm")));
    signIn(b, "alice", "s3cret");
    QTRY_VERIFY_WITH_TIMEOUT(prompt(b), LoadTimeout);
    QCOMPARE(question(prompt(b)), QStringLiteral("Save the password for %1?").arg(SiteName(site)));
    pressIn(prompt(b), "Save");
    QTRY_COMPARE_WITH_TIMEOUT(keyringHolds({site, "alice"}), PasswordVault::Outcome::Found, LoadTimeout);

    // Offered on the same origin, and filled only once picked.
    QVERIFY(loaded(b, b.server.url("/signin.htm")));
    QVERIFY(b.focusPage());
    evaluated(b, "document.getElementById('user').focus(); ''");
    QTRY_VERIFY_WITH_TIMEOUT(offer(b), LoadTimeout);
    QCOMPARE(evaluated(b, "document.getElementById('password').value"), QString());
    pick(offer(b), 0);
    QTRY_COMPARE_WITH_TIMEOUT(evaluated(b, "document.getElementById('user').value + '/' + "
                                           "document.getElementById('password').value"),
                              QStringLiteral("alice/s3cret"), LoadTimeout);

    // A new password for the account asks to update it.
    signIn(b, "alice", "n3w");
    QTRY_VERIFY_WITH_TIMEOUT(prompt(b), LoadTimeout);
    QCOMPARE(question(prompt(b)), QStringLiteral("Update the password for alice on %1?").arg(SiteName(site)));
    pressIn(prompt(b), "Not now");

    // A user name field whose password field is out of sight is not offered anything; the one
    // beside a password field in sight is, until that field goes out of sight.
    QVERIFY(loaded(b, b.server.url("/unseen.htm")));
    QVERIFY(b.focusPage());
    focused.clear();
    evaluated(b, "document.getElementById('hiddenUser').focus(); document.getElementById('user').focus(); ''");
    QTRY_VERIFY_WITH_TIMEOUT(offer(b), LoadTimeout);
    QCOMPARE(focused.size(), 1);
    evaluated(b, "document.getElementById('password').style.visibility = 'hidden'; ''");
    pick(offer(b), 0);
    QTest::qWait(500);
    QCOMPARE(evaluated(b, "[user, password, hiddenUser, hiddenPassword].map((field) => field.value).join('/')"),
             QStringLiteral("///"));

    // Another port is another origin: neither its page nor the first site's frame in it is
    // offered the account. The frame is clicked into first; once the page's own field has been
    // reported, anything from the frame would have come before it.
    QVERIFY(loaded(b, other.url("/framed.htm")));
    QVERIFY(b.focusPage());
    focused.clear();
    b.click(b.inBrowser(50, 22));
    QTRY_COMPARE_WITH_TIMEOUT(evaluated(b, "document.activeElement.tagName"), QStringLiteral("IFRAME"), LoadTimeout);
    evaluated(b, "document.getElementById('user').focus(); ''");
    QTRY_COMPARE_WITH_TIMEOUT(focused.size(), 1, LoadTimeout);
    QCOMPARE(focused[0][0].toString(), otherSite);
    QCOMPARE(focused[0][1].toString(), otherSite);
    QVERIFY(!offer(b));

    // Never for this site is remembered.
    signIn(b, "bob", "pw");
    QTRY_VERIFY_WITH_TIMEOUT(prompt(b), LoadTimeout);
    QCOMPARE(question(prompt(b)), QStringLiteral("Save the password for %1?").arg(SiteName(otherSite)));
    pressIn(prompt(b), "Never for this site");
    QVERIFY(loaded(b, other.url("/framed.htm")));
    sent.clear();
    signIn(b, "bob", "pw");
    QTRY_COMPARE_WITH_TIMEOUT(sent.size(), 1, LoadTimeout);
    QVERIFY(!prompt(b));

    // The panel lists the account with its password hidden, shows it when asked, and removes it
    // from the keyring.
    QTest::keyClick(b.form().EditUrl, Qt::Key_P, Qt::ControlModifier | Qt::ShiftModifier);
    auto *panel = b.form().findChild<PasswordsPanel *>();
    QTRY_VERIFY_WITH_TIMEOUT(panel->isVisible(), LoadTimeout);
    auto *rows = panel->findChild<QTreeWidget *>();
    QCOMPARE(rows->topLevelItemCount(), 1);
    QCOMPARE(rows->topLevelItem(0)->text(PasswordsPanel::SiteColumn), site);
    QCOMPARE(rows->topLevelItem(0)->text(PasswordsPanel::UserColumn), QStringLiteral("alice"));
    QVERIFY(rows->topLevelItem(0)->text(PasswordsPanel::PasswordColumn) != QStringLiteral("s3cret"));
    pressIn(panel, "Show password");
    QTRY_COMPARE_WITH_TIMEOUT(rows->topLevelItem(0)->text(PasswordsPanel::PasswordColumn), QStringLiteral("s3cret"),
                              LoadTimeout);
    pressIn(panel, "Remove");
    QTRY_COMPARE_WITH_TIMEOUT(rows->topLevelItemCount(), 0, LoadTimeout);
    QCOMPARE(keyringHolds({site, "alice"}), PasswordVault::Outcome::Missing);
}

EVERGLEAM_ENGINE_TEST_MAIN(TestPasswords)

#include "tst_passwords.moc"
