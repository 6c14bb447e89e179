#include "shellfixture.h"

ShellFixture::ShellFixture(const CardsGlobals &cards)
{
    platform.random.values = {0.5};
    form = std::make_unique<FormMain>(platform.platform, QStringLiteral("http://maker.test"), cards);
    form->DoInit();
}

void ShellFixture::navigating(qint16 index, const QString &url, const QString &frame) const
{
    NavigationRequest request;
    request.URL = url;
    request.TargetFrameName = frame;
    emit browser(index)->BeforeNavigate(request);
}
