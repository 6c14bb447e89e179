/*
 * Builds a question dialog that does not wait, with one button for each answer offered. Each
 * button emits its answer, and any other way of closing emits Not now. The two factory functions
 * choose the question and the answers, and the dialog deletes itself on close.
 */
#include "passwords/passwordprompt.h"

#include "widgets/festivebutton.h"
#include "widgets/festivepanel.h"
#include "widgets/focusmark.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QVBoxLayout>

PasswordPrompt *PasswordPrompt::askToSave(const QString &site, QWidget &window)
{
    return new PasswordPrompt(tr("Save the password for %1?").arg(site),
                              {{tr("Save"), Answer::Save},
                               {tr("Never for this site"), Answer::Never},
                               {tr("Not now"), Answer::NotNow}},
                              window);
}

PasswordPrompt *PasswordPrompt::askToUpdate(const QString &user, const QString &site, QWidget &window)
{
    return new PasswordPrompt(tr("Update the password for %1 on %2?").arg(user, site),
                              {{tr("Update"), Answer::Save}, {tr("Not now"), Answer::NotNow}}, window);
}

PasswordPrompt::PasswordPrompt(const QString &question, const QList<QPair<QString, Answer>> &buttons,
                               QWidget &window)
    : QDialog(&window)
{
    setObjectName(QStringLiteral("PasswordPrompt"));
    setWindowTitle(tr("Password"));
    setAttribute(Qt::WA_DeleteOnClose);
    FestivePanel *panel = FestivePanel::fill(*this);
    auto *layout = new QVBoxLayout(panel);
    layout->addWidget(FestivePanel::paragraph(question));

    auto *row = new QDialogButtonBox;
    for (const auto &[text, answer] : buttons) {
        auto *button = new FestiveButton(text);
        // Save is the chief button, and Not now takes the reject role; the other buttons act
        // without the box closing the dialog itself.
        button->setChief(answer == Answer::Save);
        row->addButton(button, answer == Answer::NotNow ? QDialogButtonBox::RejectRole : QDialogButtonBox::ActionRole);
        connect(button, &QPushButton::clicked, this, [this, answer = answer] {
            emit answered(answer);
            // Answered: closing says nothing more.
            blockSignals(true);
            // Closing a shown dialog rejects it, which would otherwise emit Not now after the
            // answer just given.
            close();
        });
    }
    // Esc or the window's close button rejects the dialog, so the prompt still answers.
    connect(this, &QDialog::rejected, this, [this] { emit answered(Answer::NotNow); });
    layout->addWidget(row);
    panel->dress();
    new FocusMark(*panel);
}
