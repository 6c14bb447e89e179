#pragma once

#include "platform/certificateexceptions.h"

#include <QCoreApplication>
#include <QHash>
#include <QString>
#include <QUrl>

#include <optional>

// The program's own pages for sites whose certificate the engine found fault with. A page's
// choices are links of the dialog scheme that carry a secret of that page alone: no other page
// can make them for the user.
class CertificatePages
{
    Q_DECLARE_TR_FUNCTIONS(CertificatePages)
public:
    // What is wrong with a certificate, as the user is told.
    enum class Fault { Expired, OtherSite, UnknownAuthority, Revoked, Other };
    enum class Choice { Back, Proceed };

    struct Problem
    {
        QUrl url;
        Fault fault = Fault::Other;
        // Whether the engine lets the user go on to the site all the same.
        bool overridable = false;
        // What going on accepts.
        CertificateException exception;
    };
    struct Answer
    {
        Problem problem;
        Choice choice;
    };

    // The page telling of a problem, as HTML, for a page whose address is the problem's.
    QString page(const Problem &problem);
    // Whether a page of the engine is one of these, and then of which problem.
    std::optional<Problem> problemShownAt(const QUrl &pageUrl) const;
    // The user's answer that a link of one of these pages gives, if it is one.
    std::optional<Answer> answer(const QUrl &link) const;

private:
    // The problems by the secrets of their pages.
    QHash<QString, Problem> m_problems;
};
