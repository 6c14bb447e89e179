#pragma once

#include <QByteArray>

// Browser views draw through Qt Quick. With OpenGL, the window that holds them is composed
// with OpenGL whole, on every repaint of any part of it (a blinking caret, a flake, a bulb).
// On a graphics processor that is cheap; where OpenGL is itself drawn by the processor (no
// usable GPU: virtual machines, remote displays), each of those repaints costs a composition of
// the whole window in software, and a page that animates one every frame. There the views draw
// with Qt Quick's software renderer instead, and the window repaints only what changed.
// Call once, after the application object exists and before the first browser view. A renderer
// chosen in the environment (QT_QUICK_BACKEND, QSG_RHI_BACKEND) is left as it is.
void ChooseViewRendering();

// True for an OpenGL renderer name (GL_RENDERER) of a rasterizer that runs on the processor:
// Mesa's llvmpipe, softpipe, swrast and OpenSWR.
bool IsSoftwareRasterizer(const QByteArray &renderer);
