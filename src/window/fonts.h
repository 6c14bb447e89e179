#pragma once

#include <QFont>

// The design's fonts; where a family is missing a free look-alike takes its place.
QFont DesignFont(const char *family, double points, bool underline = false);
