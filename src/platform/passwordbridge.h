#pragma once

#include <QObject>
#include <QRectF>
#include <QString>

// What the program's password script may call, and the one thing it is told: the account the
// user picked for the field it offered.
class PasswordBridge : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;

    Q_INVOKABLE void formSent(const QString &origin, const QString &frameOrigin, const QString &user,
                              const QString &password)
    {
        emit sent(origin, frameOrigin, user, password);
    }
    // The field's box in the main frame's viewport, in the page's pixels.
    Q_INVOKABLE void fieldFocused(const QString &frameOrigin, double x, double y, double width, double height)
    {
        emit focused(frameOrigin, QRectF(x, y, width, height));
    }

signals:
    void sent(const QString &origin, const QString &frameOrigin, const QString &user, const QString &password);
    void focused(const QString &frameOrigin, const QRectF &box);
    void fill(const QString &user, const QString &password);
};
