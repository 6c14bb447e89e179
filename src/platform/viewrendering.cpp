#include "platform/viewrendering.h"

#include <QByteArray>
#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QOpenGLFunctions>
#include <QQuickWindow>
#include <QSGRendererInterface>

bool IsSoftwareRasterizer(const QByteArray &renderer)
{
    for (const char *name : {"llvmpipe", "softpipe", "Software Rasterizer", "SWR"}) {
        if (renderer.contains(name))
            return true;
    }
    return false;
}

namespace {

// True when OpenGL is drawn by the processor, or not to be had at all. Asks the context that
// the application shares with the engine, which exists already, rather than making one more.
bool openGLOnProcessor()
{
    QOpenGLContext *context = QOpenGLContext::globalShareContext();
    if (!context)
        return true;
    QOffscreenSurface surface;
    surface.setFormat(context->format());
    surface.create();
    if (!surface.isValid() || !context->makeCurrent(&surface))
        return true;
    const auto *renderer = reinterpret_cast<const char *>(context->functions()->glGetString(GL_RENDERER));
    const bool onProcessor = !renderer || IsSoftwareRasterizer(renderer);
    context->doneCurrent();
    return onProcessor;
}

} // namespace

void ChooseViewRendering()
{
    if (qEnvironmentVariableIsSet("QT_QUICK_BACKEND") || qEnvironmentVariableIsSet("QSG_RHI_BACKEND"))
        return;
    if (openGLOnProcessor())
        QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
}
