#pragma once

#include <QPushButton>

// A button of the program's panels and prompts: the green face with the gold rim drawn at build
// time from the project's art, its text in the bold rounded face. The chief button, the one Enter
// presses, is gold with dark green text instead.
class FestiveButton : public QPushButton
{
    Q_OBJECT
public:
    // Room between the rim and the text.
    static constexpr int Padding = 10;
    // The rounded corners of the art, kept whole however the face stretches.
    static constexpr int Corner = 8;

    explicit FestiveButton(const QString &text, QWidget *parent = nullptr);

    bool isChief() const { return m_chief; }
    void setChief(bool chief);

    // The colour the text is drawn in, on the face it is drawn on.
    QColor textColor() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    bool m_chief = false;
};
