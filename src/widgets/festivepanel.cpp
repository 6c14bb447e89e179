/*
 * Makes the pine panel with its sunken edge, helpers that fill a window with a panel or make
 * wrapped labels, and dress, which applies the shared look and pushes the panel's layout in from
 * the edge.
 */
#include "widgets/festivepanel.h"

#include "widgets/festivelook.h"
#include "widgets/sunkenedge.h"

#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

FestivePanel::FestivePanel(QWidget *parent) : QFrame(parent)
{
}

FestivePanel *FestivePanel::fill(QWidget &window)
{
    // The layout belongs to window, and its zero margins let the panel meet the window's edges.
    auto *frame = new QVBoxLayout(&window);
    frame->setContentsMargins(QMargins());
    auto *panel = new FestivePanel;
    frame->addWidget(panel);
    return panel;
}

QLabel *FestivePanel::heading(const QString &text)
{
    auto *label = paragraph(text);
    // One point above body text and bold; the copied palette turns only WindowText gold.
    label->setFont(FestiveLook::Font(FestiveLook::BodyPoints + 1, true));
    QPalette gold = FestiveLook::Palette();
    gold.setColor(QPalette::WindowText, FestiveLook::Gold);
    label->setPalette(gold);
    return label;
}

QLabel *FestivePanel::paragraph(const QString &text)
{
    auto *label = new QLabel(text);
    // Plain text, so any markup-like characters in the text show as written.
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    return label;
}

void FestivePanel::dress()
{
    // What was given a palette or a font of its own, as a heading, keeps it.
    FestiveLook::Dress(*this);
    // Only a layout that is already set gets the inset, so the layout should be made before dress
    // is called.
    if (layout()) {
        const int inset = SunkenEdge::Width + Margin;
        layout()->setContentsMargins(inset, inset, inset, inset);
    }
}

void FestivePanel::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    // The ground is filled first so the edge is painted over it.
    painter.fillRect(rect(), FestiveLook::Pine);
    SunkenEdge::Draw(painter, rect());
}
