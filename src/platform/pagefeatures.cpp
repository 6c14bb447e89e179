/*
 * Turns sets of page features into the phrase a permission question ends with, and single features
 * into stable names and back.
 */
#include "platform/pagefeatures.h"

#include <QCoreApplication>
#include <QStringList>

namespace {

// Each phrase completes "SITE wants to ...". The final return covers a value outside the enum.
QString featureText(PageFeature feature)
{
    switch (feature) {
    case PageFeature::Location:
        return QCoreApplication::translate("PageFeatures", "know your location");
    case PageFeature::Notifications:
        return QCoreApplication::translate("PageFeatures", "show notifications");
    case PageFeature::Camera:
        return QCoreApplication::translate("PageFeatures", "use your camera");
    case PageFeature::Microphone:
        return QCoreApplication::translate("PageFeatures", "use your microphone");
    case PageFeature::Screen:
        return QCoreApplication::translate("PageFeatures", "see your screen");
    case PageFeature::Ads:
        return QCoreApplication::translate("PageFeatures", "show ads");
    }
    return {};
}

} // namespace

QString PageFeaturesText(PageFeatures features)
{
    // testFlags is true only when both bits are set.
    const bool cameraAndMicrophone = features.testFlags(PageFeature::Camera | PageFeature::Microphone);
    QStringList texts;
    // Phrases follow the order of AllPageFeatures, so Camera, Microphone and Location give "know
    // your location and use your camera and microphone"; an empty set gives an empty string.
    for (const PageFeature feature : AllPageFeatures) {
        if (!features.testFlag(feature) || (cameraAndMicrophone && feature == PageFeature::Microphone))
            continue;
        // The camera and the microphone, asked for together, are named in one phrase.
        texts << (cameraAndMicrophone && feature == PageFeature::Camera
                      ? QCoreApplication::translate("PageFeatures", "use your camera and microphone")
                      : featureText(feature));
    }
    return texts.join(QCoreApplication::translate("PageFeatures", " and "));
}

// Kept answers are stored under these names, so changing one leaves answers kept under the old
// name unmatched.
QString PageFeatureName(PageFeature feature)
{
    switch (feature) {
    case PageFeature::Location:
        return QStringLiteral("location");
    case PageFeature::Notifications:
        return QStringLiteral("notifications");
    case PageFeature::Camera:
        return QStringLiteral("camera");
    case PageFeature::Microphone:
        return QStringLiteral("microphone");
    case PageFeature::Screen:
        return QStringLiteral("screen");
    case PageFeature::Ads:
        return QStringLiteral("ads");
    }
    return {};
}

// A linear search over every feature; an unknown or empty name matches none and gives the empty
// set.
PageFeatures PageFeatureNamed(const QString &name)
{
    for (const PageFeature feature : AllPageFeatures) {
        if (PageFeatureName(feature) == name)
            return feature;
    }
    return {};
}
