#pragma once

#include "platform/pagefeatures.h"

#include <QObject>
#include <QWebEnginePage>

class PermissionPrompts;

// A page asks to use something: the answer the program knows, or the user's over the page.
class PagePermissions : public QObject
{
    Q_OBJECT
public:
    PagePermissions(QWebEnginePage &page, QWidget *view, QObject *parent);

    // The page was replaced: its questions went with it.
    void closeAll();

signals:
    void PermissionRequested(const QString &origin, PageFeatures features, PermissionAnswer *answer);
    void PermissionChosen(const QString &origin, PageFeatures features, bool allowed);

private:
    void onRequested(const QUrl &origin, QWebEnginePage::Feature feature);
    void onAnswered(const QUrl &origin, QWebEnginePage::Feature feature, PageFeatures features, bool allowed,
                    bool chosen);

    QWebEnginePage &m_page;
    PermissionPrompts *m_prompts;
};
