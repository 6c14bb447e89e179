#pragma once

#include <QByteArray>
#include <QString>
#include <QUrl>

#include <optional>

class QJsonObject;

// The body of a form that a page posted, to be sent again unchanged when the user revisits it.
struct SubmittedForm
{
    QUrl action;
    QByteArray body;
    QString contentType;
};

// The form of a "formSubmitted" report of the page-reporter script. Only a posted form whose
// content type is one a form can have (URL-encoded, multipart with a boundary, plain text) is
// kept: the content type goes back out as a header, and must carry nothing else with it.
std::optional<SubmittedForm> SubmittedFormFromReport(const QJsonObject &report);
