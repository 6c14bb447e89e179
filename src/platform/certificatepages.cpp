#include "platform/certificatepages.h"

#include "platform/dialogscheme.h"
#include "platform/displayaddress.h"

#include <QUuid>

namespace {

const QString ChoicePrefix = QStringLiteral("certificate/");

QString reason(CertificatePages::Fault fault)
{
    switch (fault) {
    case CertificatePages::Fault::Expired:
        return CertificatePages::tr("its certificate has expired, or is not valid yet.");
    case CertificatePages::Fault::OtherSite:
        return CertificatePages::tr("its certificate is for another site.");
    case CertificatePages::Fault::UnknownAuthority:
        return CertificatePages::tr("its certificate is not from a known authority.");
    case CertificatePages::Fault::Revoked:
        return CertificatePages::tr("its certificate has been revoked by the authority that gave it.");
    case CertificatePages::Fault::Other:
        break;
    }
    return CertificatePages::tr("its certificate is not valid.");
}

QString choiceLink(const QString &secret, const QString &choice)
{
    return DialogScheme + QLatin1Char(':') + ChoicePrefix + secret + QLatin1Char('/') + choice;
}

} // namespace

QString CertificatePages::page(const Problem &problem)
{
    const QString secret = QUuid::createUuid().toString(QUuid::Id128);
    m_problems.insert(secret, problem);
    const QString site = DisplayHost(problem.url.host()).toHtmlEscaped();
    QString proceed;
    if (problem.overridable) {
        proceed = QStringLiteral("<a class='unsafe' href='%1'>%2</a>")
                      .arg(choiceLink(secret, QStringLiteral("proceed")), tr("Proceed anyway (unsafe)"));
    }
    // Nothing is fetched and nothing runs: the page is all there is.
    return QStringLiteral(
               "<!doctype html><html><head><meta charset='utf-8'>"
               "<meta http-equiv='Content-Security-Policy' content=\"default-src 'none'; style-src 'unsafe-inline'\">"
               "<title>%1</title><style>"
               // The rounded face and its own bold, named face by face: matched by family alone,
               // the bold of the site's name could come from another family.
               "@font-face{font-family:Rounded;font-weight:400;"
               "src:local('Comic Sans MS'),local('ComicSansMS'),local('ComicNeue-Regular')}"
               "@font-face{font-family:Rounded;font-weight:700;"
               "src:local('Comic Sans MS Bold'),local('ComicSansMS-Bold'),local('ComicNeue-Bold')}"
               "body{margin:0;background:#006400;color:#fff;font:16px Rounded,'Comic Sans MS','Comic Neue',cursive}"
               "main{max-width:36em;margin:12vh auto;padding:1.5em 2em;border:3px solid #c00;"
               "border-radius:12px;background:#004b00}"
               "h1{margin-top:0;color:#ffd700}"
               "a{display:inline-block;margin:1em 1em 0 0;padding:.5em 1em;border-radius:8px;"
               "text-decoration:none;font-weight:bold}"
               ".safe{background:#ffd700;color:#004b00}.unsafe{color:#fcc;text-decoration:underline}"
               "</style></head><body><main><h1>%1</h1>"
               "<p>%2</p><p>%3</p><p><a class='safe' href='%4'>%5</a>%6</p></main></body></html>")
        .arg(tr("Certificate error"),
             tr("The site <b>%1</b> could not prove that it is %1: %2").arg(site, reason(problem.fault)),
             tr("Someone may be trying to read or change what goes between you and the site."),
             choiceLink(secret, QStringLiteral("back")), tr("Back to safety"), proceed);
}

std::optional<CertificatePages::Problem> CertificatePages::problemShownAt(const QUrl &pageUrl) const
{
    if (pageUrl.scheme() != QStringLiteral("data"))
        return std::nullopt;
    const QString content = pageUrl.path(QUrl::FullyDecoded);
    for (auto it = m_problems.cbegin(); it != m_problems.cend(); ++it) {
        if (content.contains(choiceLink(it.key(), QStringLiteral("back"))))
            return it.value();
    }
    return std::nullopt;
}

std::optional<CertificatePages::Answer> CertificatePages::answer(const QUrl &link) const
{
    if (link.scheme() != DialogScheme || !link.path().startsWith(ChoicePrefix))
        return std::nullopt;
    const QStringList parts = link.path().mid(ChoicePrefix.size()).split(QLatin1Char('/'));
    const auto problem = m_problems.constFind(parts.value(0));
    if (parts.size() != 2 || problem == m_problems.cend())
        return std::nullopt;
    if (parts[1] == QStringLiteral("back"))
        return Answer{*problem, Choice::Back};
    if (parts[1] == QStringLiteral("proceed") && problem->overridable)
        return Answer{*problem, Choice::Proceed};
    return std::nullopt;
}
