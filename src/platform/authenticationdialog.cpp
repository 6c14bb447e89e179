/*
 * Shows a modal dialog that names the site's host, and its realm when the authenticator carries
 * one, with a user name field and a hidden password field. On OK the typed values are put into the
 * authenticator; on Cancel or close it is replaced by an empty one.
 */
#include "platform/authenticationdialog.h"

#include "platform/appnames.h"
#include "platform/displayaddress.h"

#include <QAuthenticator>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QUrl>

void AskForCredentials(QWidget *parent, const QUrl &url, QAuthenticator *authenticator)
{
    QDialog dialog(parent);
    dialog.setWindowTitle(AppTitle);
    auto *form = new QFormLayout(&dialog);
    // Realm and host are HTML-escaped because the prompt renders rich text. An empty realm drops
    // the " for ..." part, giving "example.com asks for a user name and password."
    const QString realm = authenticator->realm().toHtmlEscaped();
    auto *prompt = new QLabel(QObject::tr("%1 asks for a user name and password%2.")
                                  .arg(DisplayHost(url.host()).toHtmlEscaped(),
                                       realm.isEmpty() ? QString() : QObject::tr(" for \"%1\"").arg(realm)));
    prompt->setTextFormat(Qt::RichText);
    prompt->setWordWrap(true);
    form->addRow(prompt);
    auto *user = new QLineEdit;
    auto *password = new QLineEdit;
    password->setEchoMode(QLineEdit::Password);
    form->addRow(QObject::tr("User name:"), user);
    form->addRow(QObject::tr("Password:"), password);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    form->addRow(buttons);

    if (dialog.exec() != QDialog::Accepted) {
        *authenticator = QAuthenticator();
        return;
    }
    authenticator->setUser(user->text());
    authenticator->setPassword(password->text());
}
