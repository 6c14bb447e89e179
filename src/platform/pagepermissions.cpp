/*
 * Answers the engine's permission requests for one page. Each request is mapped to the program's
 * features and offered to listeners, who may answer it at once; otherwise it is shown as a prompt.
 * The prompt's answer goes back to the engine here, and a choice the user made is also emitted as
 * PermissionChosen. Cancelled requests go straight to the prompts.
 */
#include "platform/pagepermissions.h"

#include "platform/pagedialog.h"
#include "platform/permissionprompts.h"

namespace {

// What the program asks about for each of the engine's requests; the pointer is never asked for.
PageFeatures featuresOf(QWebEnginePage::Feature feature)
{
    switch (feature) {
    case QWebEnginePage::Geolocation:
        return PageFeature::Location;
    case QWebEnginePage::Notifications:
        return PageFeature::Notifications;
    case QWebEnginePage::MediaAudioCapture:
        return PageFeature::Microphone;
    case QWebEnginePage::MediaVideoCapture:
        return PageFeature::Camera;
    case QWebEnginePage::MediaAudioVideoCapture:
        return PageFeature::Camera | PageFeature::Microphone;
    case QWebEnginePage::DesktopVideoCapture:
    // Sharing the screen with or without its sound is asked about as one feature.
    case QWebEnginePage::DesktopAudioVideoCapture:
        return PageFeature::Screen;
    // Mouse lock maps to no feature, so onRequested blocks it without asking or emitting.
    case QWebEnginePage::MouseLock:
        break;
    }
    return {};
}

} // namespace

PagePermissions::PagePermissions(QWebEnginePage &page, QWidget *view, QObject *parent)
    : QObject(parent), m_page(page), m_prompts(new PermissionPrompts(view))
{
    connect(&m_page, &QWebEnginePage::featurePermissionRequested, this, &PagePermissions::onRequested);
    connect(&m_page, &QWebEnginePage::featurePermissionRequestCanceled, m_prompts, &PermissionPrompts::cancel);
    connect(m_prompts, &PermissionPrompts::answered, this, &PagePermissions::onAnswered);
}

void PagePermissions::closeAll()
{
    m_prompts->closeAll();
}

void PagePermissions::onRequested(const QUrl &origin, QWebEnginePage::Feature feature)
{
    const PageFeatures features = featuresOf(feature);
    // A request with no features is blocked without emitting. Otherwise answer starts as Ask, and
    // a receiver run during the emit may change it through the pointer.
    PermissionAnswer answer = features ? PermissionAnswer::Ask : PermissionAnswer::Block;
    if (features)
        emit PermissionRequested(origin.toString(), features, &answer);
    if (answer == PermissionAnswer::Ask)
        m_prompts->ask(origin, feature, features);
    else
        m_page.setFeaturePermission(origin, feature,
                                    answer == PermissionAnswer::Allow ? QWebEnginePage::PermissionGrantedByUser
                                                                      : QWebEnginePage::PermissionDeniedByUser);
}

void PagePermissions::onAnswered(const QUrl &origin, QWebEnginePage::Feature feature, PageFeatures features,
                                 bool allowed, bool chosen)
{
    m_page.setFeaturePermission(origin, feature,
                                allowed ? QWebEnginePage::PermissionGrantedByUser
                                        : QWebEnginePage::PermissionDeniedByUser);
    // PermissionChosen follows only when chosen is true; the engine hears the answer either way.
    if (chosen)
        emit PermissionChosen(origin.toString(), features, allowed);
}
