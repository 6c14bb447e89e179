#pragma once

#include "platform/download.h"
#include "platform/pagefeatures.h"
#include "platform/pagelifecycle.h"
#include "platform/rendererend.h"
#include "platform/submittedpassword.h"

#include <QByteArray>
#include <QObject>
#include <QRect>
#include <QString>

#include <functional>

class QMenu;
class QPrinter;
class QWidget;

// The values of one navigation request: what a navigation reports when it starts and what
// must be handed back to repeat it unchanged.
struct NavigationRequest
{
    QString URL;
    qint32 Flags = 0;
    QString TargetFrameName;
    QByteArray PostData;
    QString Headers;
};

// One hosted web browser instance. The rest of the program sees the browser engine only
// through this interface and its events; the engine's own types stay behind it.
class BrowserControl : public QObject
{
    Q_OBJECT
public:
    // Command numbers of commandStateChange.
    static constexpr int CommandForward = 1;
    static constexpr int CommandBack = 2;
    // The progress value that reports the end of a navigation.
    static constexpr int ProgressFinished = -1;

    explicit BrowserControl(QObject *parent = nullptr) : QObject(parent) {}

    // Starts loading what the user typed. False, with the page left as it is, when the text is
    // no address (an empty text, or words such as "snow globe").
    virtual bool Navigate(const QString &url) = 0;
    virtual void Navigate(const NavigationRequest &request) = 0;
    virtual void GoBack() = 0;
    virtual void GoForward() = 0;
    virtual void Stop() = 0;
    virtual void Refresh() = 0;
    virtual void RefreshBypassingCache() = 0;
    virtual bool Busy() const = 0;

    virtual void setVisible(bool visible) = 0;
    virtual bool isVisible() const = 0;
    // A disabled instance takes no pointer or key input.
    virtual void setEnabled(bool enabled) = 0;
    virtual bool isEnabled() const = 0;
    virtual void raise() = 0;
    virtual void setGeometry(const QRect &rect) = 0;
    virtual QRect geometry() const = 0;
    // 1 is the page's own size.
    virtual double zoomFactor() const = 0;
    virtual void setZoomFactor(double factor) = 0;
    // The keyboard goes to the page, as after the user clicked into it.
    virtual void focusPage() = 0;
    // Tab moves from the page to next, and Shift+Tab back.
    virtual void placeInTabOrderBefore(QWidget *next) = 0;
    // Highlights every match of text in the page and selects the one after the selected match
    // (before it, backward); FindResult tells the outcome. An empty text ends the search.
    virtual void FindText(const QString &text, bool backward) = 0;

    // The page's title, or its address while it has none.
    virtual QString title() const = 0;
    // Prints the page; printer must live until PrintFinished. To a PDF file the page is written
    // as a document with its text, not as pictures of its pages. A PDF document prints as itself.
    virtual void print(QPrinter *printer) = 0;
    // Writes the page as a PDF document, or as HTML with its resources in a folder beside it
    // (a PDF document shown in the engine's viewer: the document itself); SaveFinished follows.
    enum class SaveFormat { Pdf, CompleteHtml };
    virtual void saveAs(const QString &filePath, SaveFormat format) = 0;
    // Opens the engine's inspector for the page in a window of its own, or brings it forward.
    virtual void inspect() {}
    // The address that shows the source of the page on screen; empty while there is no page.
    virtual QString sourceAddress() const { return {}; }
    // The page on screen is a PDF document in the engine's viewer.
    virtual bool showsPdf() const { return false; }
    // Asks the user, over the page, whether site may save more files without being asked;
    // answered follows once, true for yes.
    virtual void AskAboutDownloads(const QString &site, const QString &fileName,
                                   std::function<void(bool)> answered) = 0;
    // True once for the user's last click or key in the page, a few seconds old at most: it
    // lets one download through.
    virtual bool takeUserActivation() { return false; }
    // Asks the user, over the page, whether site, which sends many notifications, may go on
    // sending them; answered follows once, true for yes.
    virtual void AskAboutNotifications(const QString &site, std::function<void(bool)> answered) = 0;
    // A hidden instance's page can be put to sleep; it wakes when shown, as it was, with no
    // event of a navigation, or when a page of another window turns to it. An instance that
    // cannot sleep stays Active.
    virtual PageLifecycle lifecycle() const { return PageLifecycle::Active; }
    virtual void sleep(PageLifecycle) {}
    // It plays sound, has a dialog or a sign-in box open, loads, or holds text typed into a form
    // and not sent. Its downloads are the program's to know.
    virtual bool mustStayAwake() const { return false; }
    // The engine can bring the page back whole after a discard.
    virtual bool mayDiscard() const { return false; }
    // Fills the account the user picked into the user name field last offered it, and its
    // password field, if both are still there to be seen.
    virtual void FillAccount(const QString &user, const QString &password)
    {
        Q_UNUSED(user);
        Q_UNUSED(password);
    }
    // The switches the user has for the page's site (its ads allowed), as checkable actions
    // for a menu of the program's outside the page.
    virtual void addSiteSwitches(QMenu &) {}

signals:
    // A navigation starts; frame navigations carry a non-empty TargetFrameName.
    void BeforeNavigate(const NavigationRequest &request);
    // The address the window's address box is to show: the page on screen whenever it changes
    // (a new page, a move within the page, a navigation that ended without a page), or at once
    // the address of a navigation the user started.
    void AddressChange(const QString &url, bool startedByUser);
    void NavigateComplete(const QString &url);
    // The page itself, not one of its frames, loaded at this address: the user has visited it.
    void PageLoaded(const QString &url);
    // The page asked for this address, not in a frame's navigation under way, and got a
    // download: a navigation of the page itself to it, if there was one, ended without a page.
    void NavigationDownloaded(const QString &url);
    // The page at this address could not be had: the engine shows its error page instead.
    void PageFailed(const QString &url);
    // A question of the page, or about it, appeared over it without taking the keyboard.
    void PromptShown(const QString &question);
    void ProgressChange(int progress, int progressMax);
    void CommandStateChange(int command, bool enable);
    void TitleChange(const QString &text);
    void StatusTextChange(const QString &text);
    // A page asks for a new window. A receiver that takes care of it sets *processed.
    void NewWindow(const NavigationRequest &request, bool *processed);
    // A download of this instance's page, to be saved or cancelled before the receiver returns;
    // one that is neither is refused. site is the page's; byUser tells that the user asked for
    // it (a click or a key in the page, or the page's menu), not the page on its own.
    void DownloadRequested(Download *download, const QString &site, bool byUser);
    // The outcome of FindText: the selected match, counted from 1, of so many; 0 of 0 for none.
    void FindResult(int activeMatch, int matches);
    // The user asked for Find... in the page's menu.
    void FindRequested();
    // The user asked for the downloads list in the page's menu.
    void DownloadsRequested();
    // The page's script asks to be printed (window.print()).
    void PrintRequested();
    // The user clicked or pressed a key in the page.
    void UserInput();
    void PrintFinished(bool ok);
    void SaveFinished(const QString &filePath, bool ok);
    // A page of origin asks to use features. A receiver that knows the answer sets *answer;
    // otherwise the user is asked over the page, and PermissionChosen tells the choice.
    void PermissionRequested(const QString &origin, PageFeatures features, PermissionAnswer *answer);
    void PermissionChosen(const QString &origin, PageFeatures features, bool allowed);
    // A sleeping page woke while hidden: a page of another window turned to it.
    void Woke();
    // The page's renderer process ended under it; the page is gone until it is loaded again.
    void RendererEnded(const RendererEnd &end);
    // The page has loaded with so many of its requests blocked by the filters.
    void RequestsBlocked(int count);
    // A form of the page was sent with a password typed into it.
    void PasswordSubmitted(const SubmittedPassword &form);
    // A user name field that goes with a password field took the focus, in a frame of
    // frameOrigin on a page of pageOrigin; field is where it is on the screen.
    void AccountFieldFocused(const QString &pageOrigin, const QString &frameOrigin, const QRect &field);
};
