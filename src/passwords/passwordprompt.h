#pragma once

#include <QDialog>

// Asks over the window whether to keep a password the user just sent: to save it, never to ask
// for the site again, or not now; for a saved account whose password changed, whether to update
// it. It does not wait: the page goes on meanwhile.
class PasswordPrompt : public QDialog
{
    Q_OBJECT
public:
    enum class Answer { Save, Never, NotNow };

    // Save, Never for this site, Not now.
    static PasswordPrompt *askToSave(const QString &site, QWidget &window);
    // Update, Not now.
    static PasswordPrompt *askToUpdate(const QString &user, const QString &site, QWidget &window);

signals:
    // Once; Not now also when the prompt is closed otherwise.
    void answered(PasswordPrompt::Answer answer);

private:
    PasswordPrompt(const QString &question, const QList<QPair<QString, Answer>> &buttons, QWidget &window);
};
