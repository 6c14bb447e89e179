#pragma once

#include <QFrame>

class QLabel;

// The ground of a panel, prompt or dialog: pine green inside the sunken edge of the status bar.
class FestivePanel : public QFrame
{
    Q_OBJECT
public:
    // Room between the edge and what the panel holds.
    static constexpr int Margin = 10;

    explicit FestivePanel(QWidget *parent = nullptr);

    // A panel filling window (a dialog, say), edge to edge; what the window holds goes in it.
    static FestivePanel *fill(QWidget &window);
    // A heading in gold, in the bold face; it wraps rather than being cut off.
    static QLabel *heading(const QString &text);
    // A line of text that wraps; page text is shown as plain text.
    static QLabel *paragraph(const QString &text);

    // The look of the panel and of everything in it; once its controls are made.
    void dress();

protected:
    void paintEvent(QPaintEvent *event) override;
};
