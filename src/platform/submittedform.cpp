/*
 * Turns a page-reporter "formSubmitted" report into a SubmittedForm, kept only when the method is
 * "post", the action parses as a URL and the content type is one of three form types.
 */
#include "platform/submittedform.h"

#include <QJsonObject>
#include <QRegularExpression>

namespace {

// The anchored pattern must match the whole string, so any addition is refused: "text/plain;
// charset=utf-8" fails.
bool isFormContentType(const QString &contentType)
{
    // A multipart boundary is 1 to 70 of the characters MIME allows in it, not ending in a space.
    static const QRegularExpression formType(QRegularExpression::anchoredPattern(
        QStringLiteral("application/x-www-form-urlencoded|text/plain"
                       "|multipart/form-data; boundary=[0-9A-Za-z'()+_,./:=? -]{0,69}[0-9A-Za-z'()+_,./:=?-]")));
    return formType.match(contentType).hasMatch();
}

} // namespace

std::optional<SubmittedForm> SubmittedFormFromReport(const QJsonObject &report)
{
    const QString contentType = report.value(QStringLiteral("contentType")).toString();
    const QUrl action(report.value(QStringLiteral("action")).toString());
    if (report.value(QStringLiteral("method")).toString() != QStringLiteral("post") || !action.isValid()
        || !isFormContentType(contentType))
        return std::nullopt;
    // The body arrives as JSON text and is re-encoded as UTF-8 bytes.
    return SubmittedForm{action, report.value(QStringLiteral("body")).toString().toUtf8(), contentType};
}
