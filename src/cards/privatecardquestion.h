#pragma once

#include <QDialog>

#include <functional>

// The question asked before a card is made of a private window's page: the card would keep
// the page's address and title in the sites file, after the private window is gone.
class PrivateCardQuestion : public QDialog
{
    Q_OBJECT
public:
    static inline const QString Question = QStringLiteral("Keep a card of a private page?");

    explicit PrivateCardQuestion(QWidget *parent);

    // Asks over window; kept follows only when the user says yes.
    static void Ask(QWidget &window, std::function<void()> kept);
};
