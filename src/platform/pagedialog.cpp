#include "platform/pagedialog.h"

#include "platform/displayaddress.h"
#include "widgets/festivebutton.h"
#include "widgets/focusmark.h"

#include <QAccessibleWidget>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QUrl>
#include <QVBoxLayout>

QString SiteOf(const QUrl &origin)
{
    if (origin.host().isEmpty())
        return PageDialog::tr("This page");
    const QString host = DisplayHost(origin.host());
    return origin.port() < 0 ? host : QStringLiteral("%1:%2").arg(host).arg(origin.port());
}

QString ReadableText(const QString &text)
{
    qsizetype end = qMin(text.size(), qsizetype(PageDialog::TextMax));
    // The line break after the last line shown, if there are more lines.
    qsizetype lineEnd = -1;
    for (int line = 0; line < PageDialog::TextMaxLines; ++line) {
        lineEnd = text.indexOf(QLatin1Char('\n'), lineEnd + 1);
        if (lineEnd < 0)
            break;
    }
    if (lineEnd >= 0)
        end = qMin(end, lineEnd);
    // A character of two halves is kept whole or not at all.
    if (end < text.size() && end > 0 && text.at(end - 1).isHighSurrogate())
        --end;
    return end == text.size() ? text : text.left(end) + QChar(0x2026);
}

void AskOverPage(PageDialog *question, std::function<void(bool)> answered)
{
    QObject::connect(question, &PageDialog::answered, question,
                     [question, answered = std::move(answered)](bool allowed) {
                         question->deleteLater();
                         answered(allowed);
                     });
    question->open();
}

namespace {

// A question over the page is a dialog to assistive technology, not the frame it is drawn in,
// which screen readers would take for a window of its own.
QAccessibleInterface *dialogInterface(const QString &, QObject *object)
{
    auto *dialog = qobject_cast<PageDialog *>(object);
    return dialog ? new QAccessibleWidget(dialog, QAccessible::Dialog) : nullptr;
}

} // namespace

PageDialog::PageDialog(Kind kind, const QString &site, const QString &message, const QString &defaultText,
                       bool offerToStop, QWidget *view)
    : FestivePanel(view), m_kind(kind)
{
    static const bool accessible = [] {
        QAccessible::installFactory(dialogInterface);
        return true;
    }();
    Q_UNUSED(accessible);
    setObjectName(QStringLiteral("PageDialog"));
    hide();

    auto *layout = new QVBoxLayout;
    QString title = tr("%1 says:").arg(site);
    if (kind == Kind::Leave)
        title = tr("Leave this page?");
    else if (kind == Kind::Permission)
        title = tr("%1 wants to %2").arg(site, message);
    else if (kind == Kind::SignIn)
        title = tr("Sign in to %1").arg(site);
    else if (kind == Kind::Downloads)
        title = tr("%1 wants to save several files").arg(site);
    else if (kind == Kind::Notifications)
        title = tr("%1 sends many notifications").arg(site);
    // Read out as the dialog's name when it takes the keyboard, or it appears.
    setAccessibleName(title);
    layout->addWidget(heading(title));

    if (kind != Kind::Permission) {
        // A page's text is shown as it is: no markup of its own can dress the dialog up.
        auto *body = paragraph(kind == Kind::Leave ? tr("Changes you made may not be saved.") : ReadableText(message));
        body->setTextInteractionFlags(Qt::TextSelectableByMouse);
        setAccessibleDescription(body->text());
        layout->addWidget(body);
    }

    if (kind == Kind::Prompt) {
        m_field = new QLineEdit(defaultText);
        m_field->selectAll();
        layout->addWidget(m_field);
    } else if (kind == Kind::SignIn) {
        auto *fields = new QFormLayout;
        m_field = new QLineEdit;
        m_password = new QLineEdit;
        m_password->setEchoMode(QLineEdit::Password);
        fields->addRow(tr("User name:"), m_field);
        fields->addRow(tr("Password:"), m_password);
        layout->addLayout(fields);
    }
    if (offerToStop) {
        m_stop = new QCheckBox(tr("Don't let this page show more dialogs"));
        layout->addWidget(m_stop);
    }

    auto *buttons = new QDialogButtonBox;
    const auto button = [buttons](const QString &text, QDialogButtonBox::ButtonRole role) {
        auto *made = new FestiveButton(text);
        buttons->addButton(made, role);
        return made;
    };
    FestiveButton *ok = nullptr;
    FestiveButton *cancel = nullptr;
    if (kind == Kind::Leave) {
        ok = button(tr("Leave"), QDialogButtonBox::AcceptRole);
        button(tr("Stay"), QDialogButtonBox::RejectRole);
    } else if (isBar()) {
        ok = button(tr("Allow"), QDialogButtonBox::AcceptRole);
        cancel = button(tr("Block"), QDialogButtonBox::RejectRole);
    } else {
        ok = button(kind == Kind::SignIn ? tr("Sign in") : tr("OK"), QDialogButtonBox::AcceptRole);
        if (kind != Kind::Alert)
            cancel = button(tr("Cancel"), QDialogButtonBox::RejectRole);
    }
    connect(buttons, &QDialogButtonBox::accepted, this, [this] { finish(true); });
    connect(buttons, &QDialogButtonBox::rejected, this, [this] { finish(false); });
    // Enter by chance lets no page use the camera or save files.
    FestiveButton *chief = isBar() ? cancel : ok;
    chief->setChief(true);
    m_default = m_field ? static_cast<QWidget *>(m_field) : chief;
    if (isBar()) {
        // The question beside its answers, in one row across the page where there is room.
        auto *row = new QHBoxLayout(this);
        row->addLayout(layout, 1);
        row->addWidget(buttons, 0, Qt::AlignVCenter);
    } else {
        layout->addWidget(buttons);
        setLayout(layout);
    }
    dress();
    new FocusMark(*this);

    view->installEventFilter(this);
}

void PageDialog::open()
{
    place();
    show();
    raise();
    // The dialog takes the keyboard only from its own page: a page that keeps asking must not
    // keep the user from typing elsewhere, in the address box above all. The window's own focus
    // widget counts, so that the rule holds while the window is inactive.
    QWidget *focus = window()->focusWidget();
    if (!focus || parentWidget()->isAncestorOf(focus))
        m_default->setFocus(Qt::OtherFocusReason);
}

void PageDialog::dismiss()
{
    if (!m_done)
        m_dismissed = true;
    finish(false);
}

QString PageDialog::text() const
{
    return m_field ? m_field->text() : QString();
}

QString PageDialog::password() const
{
    return m_password ? m_password->text() : QString();
}

bool PageDialog::stopRequested() const
{
    return m_stop && m_stop->isChecked();
}

void PageDialog::finish(bool accepted)
{
    if (m_done)
        return;
    m_done = true;
    // The keyboard goes back to the page it was taken from.
    if (isAncestorOf(window()->focusWidget()))
        parentWidget()->setFocus(Qt::OtherFocusReason);
    hide();
    if (isBar())
        parentWidget()->setContentsMargins(QMargins());
    emit answered(accepted);
}

void PageDialog::keyPressEvent(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (auto *button = qobject_cast<QPushButton *>(focusWidget()))
            button->click();
        else
            finish(true);
        return;
    case Qt::Key_Escape:
        dismiss();
        return;
    default:
        QFrame::keyPressEvent(event);
    }
}

bool PageDialog::eventFilter(QObject *watched, QEvent *event)
{
    // Only while open: a bar that is not there yet, or has gone, takes no room from the page.
    if (watched == parentWidget() && event->type() == QEvent::Resize && !isHidden() && !m_done)
        place();
    return QFrame::eventFilter(watched, event);
}

// Near the top of the page, across its middle; a bar across the top, the page below it.
void PageDialog::place()
{
    QWidget *view = parentWidget();
    if (isBar()) {
        const int height = layout()->hasHeightForWidth() ? layout()->heightForWidth(view->width())
                                                         : layout()->sizeHint().height();
        setGeometry(0, 0, view->width(), height);
        view->setContentsMargins(0, height, 0, 0);
        return;
    }
    const int width = qMin(MaxWidth, view->width() - 2 * Margin);
    const int height = qMin(layout()->heightForWidth(width) > 0 ? layout()->heightForWidth(width) : sizeHint().height(),
                            view->height() - 2 * Margin);
    setGeometry((view->width() - width) / 2, Margin, width, height);
}
