/*
 * Builds the HTML page that tells of a certificate problem and stores the problem under a fresh
 * random secret, which that page's choice links carry. A shown page is later matched back to its
 * problem by finding its back link. A followed dialog-scheme link is parsed back into the problem
 * and the choice. The code here only adds secrets, so every page made in the run stays answerable.
 */
#include "platform/certificatepages.h"

#include "platform/dialogscheme.h"
#include "platform/displayaddress.h"
#include "platform/programpage.h"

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

// Links are the dialog scheme, a colon, "certificate/", the secret, a slash and the choice; answer
// splits this same path back apart.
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
    // The proceed link appears only for overridable problems, and answer refuses a proceed for one
    // that is not, so a hand-made link cannot accept it either.
    if (problem.overridable) {
        proceed = QStringLiteral("<a class='unsafe' href='%1'>%2</a>")
                      .arg(choiceLink(secret, QStringLiteral("proceed")), tr("Proceed anyway (unsafe)"));
    }
    return ProgramPageHtml(tr("Certificate error"),
                           QStringLiteral("<p>%1</p><p>%2</p><p><a class='safe' href='%3'>%4</a>%5</p>")
                               .arg(tr("The site <b>%1</b> could not prove that it is %1: %2")
                                        .arg(site, reason(problem.fault)),
                                    tr("Someone may be trying to read or change what goes between you and the site."),
                                    choiceLink(secret, QStringLiteral("back")), tr("Back to safety"), proceed));
}

std::optional<CertificatePages::Problem> CertificatePages::problemShownAt(const QUrl &pageUrl) const
{
    // Only data addresses are searched. A problem matches when the decoded path holds its back
    // link, which its secret makes unique to that page.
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
    // parts.value(0) is empty when missing, and requiring exactly two parts rejects extra segments
    // such as "secret/back/x".
    if (parts.size() != 2 || problem == m_problems.cend())
        return std::nullopt;
    if (parts[1] == QStringLiteral("back"))
        return Answer{*problem, Choice::Back};
    if (parts[1] == QStringLiteral("proceed") && problem->overridable)
        return Answer{*problem, Choice::Proceed};
    return std::nullopt;
}
