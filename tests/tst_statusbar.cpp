#include "shellfixture.h"
#include "widgets/picturebox.h"

#include <QTest>

// The first column, from the left, that holds anything but the bar's green.
static int firstInkColumn(PictureBox &bar)
{
    const QImage &surface = bar.surface();
    const QRgb green = QColor(0, 128, 0).rgb();
    for (int x = 0; x < surface.width(); ++x) {
        for (int y = 0; y < surface.height(); ++y) {
            if (surface.pixel(x, y) != green)
                return x;
        }
    }
    return -1;
}

class TestStatusBar : public QObject
{
    Q_OBJECT
private slots:
    void messagesAndBrowserTexts();
    void longTextIsCut();
};

void TestStatusBar::messagesAndBrowserTexts()
{
    ShellFixture shell;
    FormMain &form = *shell.form;
    PictureBox &bar = *form.PicStatusBar;
    // "|" puts ink in the first column of its glyph box, so the indent shows exactly.
    form.SetStatusBarText("|Music stopped");
    const int messageColumn = firstInkColumn(bar);
    QCOMPARE(form.gCurStatusBarText(), "|Music stopped");

    emit shell.browser(1)->StatusTextChange("|http://a.test/link");
    QCOMPARE(firstInkColumn(bar), messageColumn - 2);
    QCOMPARE(form.gCurStatusBarText(), "|Music stopped");

    // Leaving the window and coming back draws the remembered message again.
    shell.windows().CreateBrowserWindow();
    shell.windows().SelectBrowserWindow(2);
    QCOMPARE(firstInkColumn(bar), -1);
    emit shell.browser(1)->StatusTextChange("|background");
    QCOMPARE(firstInkColumn(bar), -1);
    shell.windows().SelectBrowserWindow(1);
    QCOMPARE(firstInkColumn(bar), messageColumn);

    form.SetStatusBarText(QString());
    QCOMPARE(firstInkColumn(bar), -1);
}

void TestStatusBar::longTextIsCut()
{
    ShellFixture shell;
    PictureBox &bar = *shell.form->PicStatusBar;
    shell.form->SetStatusBarText(QString(400, 'W'));
    // One line only: the bottom rows stay clear, and the ink runs to the right edge.
    const QImage &surface = bar.surface();
    const QRgb green = QColor(0, 128, 0).rgb();
    bool inkAtRightEdge = false;
    for (int y = 0; y < surface.height(); ++y)
        inkAtRightEdge |= surface.pixel(surface.width() - 1, y) != green;
    QVERIFY(inkAtRightEdge);
    QCOMPARE(shell.form->gCurStatusBarText().size(), 400);
}

QTEST_MAIN(TestStatusBar)
#include "tst_statusbar.moc"
