#pragma once

#include <QPointer>
#include <QWidget>

class BrowserControl;
class BrowserWindowSet;
class WindowKeys;
class PictureBox;
class QLabel;
class QLineEdit;

// Find in page: the status bar turns into a field for the words to find, with the outcome
// ("3 of 12", "No matches") beside it. Every match in the current window's page is highlighted
// as the words are typed; Enter goes to the next, Shift+Enter to the one before.
class FindBar : public QWidget
{
    Q_OBJECT
public:
    // Drawn over statusBar in its look; the field takes the look of addressBox.
    FindBar(PictureBox &statusBar, const QLineEdit &addressBox, BrowserWindowSet &windows, QWidget *parent);

    // Ctrl+F, F3 and Shift+F3, and Esc while the field is open.
    void bindKeys(WindowKeys &keys);
    // Shows the field with the keyboard in it, its words selected.
    void Open();
    // The next match, or the one before; the field opens first if it is closed.
    void FindNext();
    void FindPrevious();
    // The highlights go; the keyboard goes back to the page if it was in the field. False when
    // the field was not open.
    bool Close();

    QString words() const;
    QString outcome() const;

signals:
    // The outcome shown anew, as a search ended.
    void outcomeShown(const QString &outcome);
    // The field has opened and has the keyboard.
    void opened();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void find(bool backward);
    void showResult(int activeMatch, int matches);

    PictureBox &m_statusBar;
    BrowserWindowSet &m_windows;
    QLineEdit *m_field;
    QLabel *m_outcome;
    // The page being searched, while the field is open.
    QPointer<BrowserControl> m_browser;
};
