#pragma once

class QAuthenticator;
class QUrl;
class QWidget;

// Asks the user for a user name and password for a site; cancelling leaves the authenticator
// unanswered, which the engine takes as a refusal.
void AskForCredentials(QWidget *parent, const QUrl &url, QAuthenticator *authenticator);
