/*
 * Registers the engine's custom schemes and routes each dialog request to the page that announced
 * its id. A page calls expect before the request comes, and forget if it is no longer wanted.
 */
#include "platform/dialogscheme.h"

#include "platform/engineschemes.h"
#include "platform/makersitescheme.h"
#include "platform/pagedialogs.h"

#include <QWebEngineUrlRequestJob>
#include <QWebEngineUrlScheme>

void RegisterEngineSchemes()
{
    RegisterMakerSiteScheme();
    // Registration has to happen before any engine class is made, which is why this is a free
    // function run at startup.
    QWebEngineUrlScheme scheme(DialogScheme.toLatin1());
    scheme.setSyntax(QWebEngineUrlScheme::Syntax::Path);
    // Any page may ask, whatever its own rules for what it fetches.
    scheme.setFlags(QWebEngineUrlScheme::SecureScheme | QWebEngineUrlScheme::CorsEnabled
                    | QWebEngineUrlScheme::ContentSecurityPolicyIgnored);
    QWebEngineUrlScheme::registerScheme(scheme);
}

void DialogSchemeHandler::expect(const QString &id, PageDialogs *dialogs)
{
    m_expected.insert(id, dialogs);
}

void DialogSchemeHandler::forget(const QString &id)
{
    m_expected.remove(id);
}

void DialogSchemeHandler::requestStarted(QWebEngineUrlRequestJob *job)
{
    // take removes the entry, so an id answers one request only; a repeated id, or a page object
    // already gone and so null, is denied.
    const QPointer<PageDialogs> dialogs = m_expected.take(job->requestUrl().path());
    if (!dialogs) {
        job->fail(QWebEngineUrlRequestJob::RequestDenied);
        return;
    }
    dialogs->open(job->requestUrl().path(), job);
}
