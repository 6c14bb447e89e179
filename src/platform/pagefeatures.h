#pragma once

#include <QFlags>
#include <QString>

// What a page may ask to use. A request may ask for several at once (camera and microphone).
enum class PageFeature {
    Location = 0x1,
    Notifications = 0x2,
    Camera = 0x4,
    Microphone = 0x8,
    Screen = 0x10,
    // Not asked by pages: the user's own say that a site may show its ads.
    Ads = 0x20,
};
Q_DECLARE_FLAGS(PageFeatures, PageFeature)
Q_DECLARE_OPERATORS_FOR_FLAGS(PageFeatures)

// How a request is answered: at once, or by asking the user over the page.
enum class PermissionAnswer { Ask, Allow, Block };

// Each feature in a fixed order, for going through a set.
inline constexpr PageFeature AllPageFeatures[] = {PageFeature::Location, PageFeature::Notifications,
                                                  PageFeature::Camera, PageFeature::Microphone, PageFeature::Screen,
                                                  PageFeature::Ads};

// What the user is asked to allow, as the end of "SITE wants to ...": "use your camera and
// microphone".
QString PageFeaturesText(PageFeatures features);
// A feature's name where answers are kept ("camera"), and back; no feature for a name unknown.
QString PageFeatureName(PageFeature feature);
PageFeatures PageFeatureNamed(const QString &name);
