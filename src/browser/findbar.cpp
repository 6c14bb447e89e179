#include "browser/findbar.h"

#include "browser/browserwindowset.h"
#include "browser/statusbar.h"
#include "widgets/windowkeys.h"
#include "platform/browsercontrol.h"
#include "widgets/festivelook.h"
#include "widgets/picturebox.h"
#include "widgets/sunkenedge.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>

FindBar::FindBar(PictureBox &statusBar, const QLineEdit &addressBox, BrowserWindowSet &windows, QWidget *parent)
    : QWidget(parent), m_statusBar(statusBar), m_windows(windows), m_field(new QLineEdit(this)),
      m_outcome(new QLabel(this))
{
    setObjectName(QStringLiteral("FindBar"));
    hide();
    QPalette look = palette();
    look.setColor(QPalette::Window, statusBar.backColor());
    look.setColor(QPalette::WindowText, statusBar.foreColor());
    setPalette(look);
    setFont(statusBar.font());

    QPalette field = addressBox.palette();
    // A shade darker than the bar, so the place to type shows.
    field.setColor(QPalette::Base, FestiveLook::Field);
    field.setColor(QPalette::Text, FestiveLook::Text);
    m_field->setPalette(field);
    m_field->setStyle(FestiveLook::Style());
    m_field->setFrame(false);
    m_field->installEventFilter(this);
    m_field->setAccessibleName(tr("Find in page"));
    auto *label = new QLabel(tr("Find:"), this);
    auto *row = new QHBoxLayout(this);
    // The row is the status bar's, edge and all: nothing in it may make it taller.
    row->setSizeConstraint(QLayout::SetNoConstraint);
    const int inset = SunkenEdge::Width;
    row->setContentsMargins(inset + StatusBar::MessageIndent, inset, inset + StatusBar::MessageIndent, inset);
    row->setSpacing(StatusBar::MessageIndent * 2);
    row->addWidget(label);
    row->addWidget(m_field, 1);
    row->addWidget(m_outcome);

    // Every letter searches anew from where the page's selection is.
    connect(m_field, &QLineEdit::textEdited, this, [this] { find(false); });
}

void FindBar::bindKeys(WindowKeys &keys)
{
    keys.bind(KeyCommand::Find, [this] { Open(); });
    keys.bind(KeyCommand::FindNext, [this] { FindNext(); });
    keys.bind(KeyCommand::FindPrevious, [this] { FindPrevious(); });
    keys.bindEscape([this] { return Close(); });
}

void FindBar::Open()
{
    // The status bar's place may have changed with the layout since the last time.
    setGeometry(QRect(m_statusBar.mapTo(parentWidget(), QPoint(0, 0)), m_statusBar.size()));
    m_field->setFixedHeight(m_statusBar.drawingArea().height());
    BrowserControl *browser = m_windows.currentBrowser();
    if (m_browser != browser) {
        if (m_browser)
            disconnect(m_browser, &BrowserControl::FindResult, this, nullptr);
        m_browser = browser;
        connect(browser, &BrowserControl::FindResult, this, &FindBar::showResult);
    }
    show();
    raise();
    m_field->setFocus(Qt::ShortcutFocusReason);
    m_field->selectAll();
    emit opened();
}

void FindBar::FindNext()
{
    if (!isVisible())
        Open();
    find(false);
}

void FindBar::FindPrevious()
{
    if (!isVisible())
        Open();
    find(true);
}

bool FindBar::Close()
{
    if (!isVisible())
        return false;
    const bool hadKeyboard = isAncestorOf(QApplication::focusWidget());
    hide();
    if (m_browser) {
        m_browser->FindText(QString(), false);
        disconnect(m_browser, &BrowserControl::FindResult, this, nullptr);
    }
    m_browser = nullptr;
    m_outcome->clear();
    if (hadKeyboard)
        m_windows.currentBrowser()->focusPage();
    return true;
}

QString FindBar::words() const
{
    return m_field->text();
}

QString FindBar::outcome() const
{
    return m_outcome->text();
}

void FindBar::find(bool backward)
{
    if (!m_browser)
        return;
    if (m_field->text().isEmpty()) {
        m_outcome->clear();
        m_browser->FindText(QString(), false);
        return;
    }
    m_browser->FindText(m_field->text(), backward);
}

void FindBar::showResult(int activeMatch, int matches)
{
    // The outcome of a search for words since deleted comes too late to tell.
    if (m_field->text().isEmpty())
        return;
    m_outcome->setText(matches == 0 ? tr("No matches") : tr("%1 of %2").arg(activeMatch).arg(matches));
    // The highlights cleared as the field closes end in a search of their own, not the user's.
    if (isVisible())
        emit outcomeShown(m_outcome->text());
}

void FindBar::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), m_statusBar.backColor());
    SunkenEdge::Draw(painter, rect());
}

// Enter and Shift+Enter in the field.
bool FindBar::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != m_field || event->type() != QEvent::KeyPress)
        return false;
    const auto *key = static_cast<QKeyEvent *>(event);
    if (key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter)
        return false;
    find(key->modifiers() & Qt::ShiftModifier);
    return true;
}
