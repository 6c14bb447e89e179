// The prompts, panels and dialogs the program draws, in the window's festive look, as rendered at
// the screen's density (the suite runs again at 2x): every text fits its place, and every text
// stands out from its ground as WCAG AA asks.

#include "shellfixture.h"
#include "browser/cleardatadialog.h"
#include "browser/findbar.h"
#include "browser/permissionstore.h"
#include "downloads/downloadrowdelegate.h"
#include "downloads/downloads.h"
#include "downloads/downloadspanel.h"
#include "platform/pagedialog.h"
#include "widgets/festivebutton.h"
#include "widgets/festivelook.h"
#include "widgets/festivestyle.h"
#include "widgets/focusmark.h"
#include "widgets/picturebox.h"

#include <QCheckBox>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QStandardItemModel>
#include <QTest>
#include <QTreeWidget>

#include <map>
#include <memory>

namespace {

// The commonest colour of an area is its ground; its text is the colour that differs most from
// the ground. Both are read from what was drawn, in device pixels.
double renderedContrast(const QImage &image, const QRect &area)
{
    std::map<QRgb, int> counts;
    const QRect inside = area & image.rect();
    for (int y = inside.top(); y <= inside.bottom(); ++y) {
        for (int x = inside.left(); x <= inside.right(); ++x)
            ++counts[image.pixel(x, y) & RGB_MASK];
    }
    if (counts.empty())
        return 0;
    const QColor ground(std::max_element(counts.cbegin(), counts.cend(), [](const auto &a, const auto &b) {
                            return a.second < b.second;
                        })->first);
    double best = 1;
    for (const auto &[rgb, count] : counts)
        best = std::max(best, FestiveLook::ContrastRatio(QColor(rgb), ground));
    return best;
}

// What of a window's text must be read: its labels, buttons and check boxes, as shown.
struct TextPlace
{
    QWidget *widget;
    QString text;
    // The room the text has and the room it needs, in the widget's pixels.
    QRect room;
    QRect needed;
};

QList<TextPlace> textPlaces(QWidget &top)
{
    QList<TextPlace> places;
    for (QLabel *label : top.findChildren<QLabel *>()) {
        if (!label->isVisible() || label->text().isEmpty())
            continue;
        const QRect room = label->contentsRect();
        const int flags = int(label->alignment()) | (label->wordWrap() ? Qt::TextWordWrap : 0);
        places.append({label, label->text(), room, label->fontMetrics().boundingRect(room, flags, label->text())});
    }
    for (QAbstractButton *button : top.findChildren<QAbstractButton *>()) {
        if (!button->isVisible() || button->text().isEmpty())
            continue;
        places.append({button, button->text(), button->rect(), QRect(QPoint(), button->sizeHint())});
    }
    return places;
}

// A prompt over a page the size of the browser area.
struct PromptOnPage
{
    explicit PromptOnPage(PageDialog::Kind kind)
    {
        page.resize(641, 456);
        page.show();
        const QString message = kind == PageDialog::Kind::Permission
            ? QStringLiteral("use your camera and your microphone")
            : kind == PageDialog::Kind::Downloads
            ? QStringLiteral("Let it save more files without asking it, until the program ends?")
            : QStringLiteral("Season's greetings from the snowy hills, where the sleighs are ready "
                             "and the lights are hung on every tree along the lane.");
        dialog = new PageDialog(kind, QStringLiteral("127.0.0.1:8761"), message, QStringLiteral("ho"), true, &page);
        dialog->open();
    }
    QWidget page;
    PageDialog *dialog;
};

} // namespace

class TestFestiveLook : public QObject
{
    Q_OBJECT
private slots:
    void contrastRatio_data();
    void contrastRatio();
    void panels_data();
    void panels();
    void barsPushThePageDown();
    void downloadRows_data();
    void downloadRows();
    void findFieldFillsTheStatusBar();
    void statusBarText();
    void focusMarkFollowsTab();
};

void TestFestiveLook::contrastRatio_data()
{
    QTest::addColumn<QColor>("a");
    QTest::addColumn<QColor>("b");
    QTest::addColumn<double>("ratio");
    QTest::newRow("black on white") << QColor(Qt::black) << QColor(Qt::white) << 21.0;
    QTest::newRow("the same") << QColor(0, 128, 0) << QColor(0, 128, 0) << 1.0;
    QTest::newRow("either way round") << QColor(Qt::white) << QColor(Qt::black) << 21.0;
    // What the status bar used to show: too faint.
    QTest::newRow("black on the bar's green") << QColor(Qt::black) << QColor(0, 128, 0) << 4.1;
    QTest::newRow("white on the bar's green") << QColor(Qt::white) << QColor(0, 128, 0) << 5.1;
    QTest::newRow("gold on pine") << FestiveLook::Gold << FestiveLook::Pine << 7.4;
    QTest::newRow("pine on gold") << FestiveLook::Pine << FestiveLook::Gold << 7.4;
}

void TestFestiveLook::contrastRatio()
{
    QFETCH(QColor, a);
    QFETCH(QColor, b);
    QFETCH(double, ratio);
    QVERIFY2(qAbs(FestiveLook::ContrastRatio(a, b) - ratio) < 0.1, qPrintable(QString::number(FestiveLook::ContrastRatio(a, b))));
}

void TestFestiveLook::panels_data()
{
    QTest::addColumn<QString>("panel");
    for (const char *name : {"alert", "confirm", "prompt", "leave", "permission", "sign-in", "several downloads",
                             "clear data", "downloads list"})
        QTest::newRow(name) << QString::fromLatin1(name);
}

// Each panel as it opens: every label, button and check box has the room its text needs, and
// its text stands out from what is drawn behind it.
void TestFestiveLook::panels()
{
    QFETCH(QString, panel);
    static const std::map<QString, PageDialog::Kind> kinds{
        {"alert", PageDialog::Kind::Alert},           {"confirm", PageDialog::Kind::Confirm},
        {"prompt", PageDialog::Kind::Prompt},         {"leave", PageDialog::Kind::Leave},
        {"permission", PageDialog::Kind::Permission}, {"sign-in", PageDialog::Kind::SignIn},
        {"several downloads", PageDialog::Kind::Downloads}};
    std::unique_ptr<PromptOnPage> prompt;
    MemorySettings settings;
    PermissionStore permissions(settings);
    FixedDiskSpace disk;
    Downloads downloads(disk, nullptr);
    RecordingFiles files;
    std::unique_ptr<QWidget> window;
    QWidget *top = nullptr;
    if (kinds.count(panel)) {
        prompt = std::make_unique<PromptOnPage>(kinds.at(panel));
        top = prompt->dialog;
    } else if (panel == "clear data") {
        window = std::make_unique<ClearDataDialog>(permissions, nullptr);
        top = window.get();
    } else {
        window = std::make_unique<DownloadsPanel>(downloads, files, nullptr);
        top = window.get();
    }
    top->show();
    QVERIFY(QTest::qWaitForWindowExposed(top->window()));
    QCoreApplication::processEvents();

    const QImage drawn = top->grab().toImage();
    const qreal ratio = drawn.devicePixelRatio();
    const QList<TextPlace> places = textPlaces(*top);
    QVERIFY(!places.isEmpty());
    for (const TextPlace &place : places) {
        const QString what = QStringLiteral("%1 \"%2\"").arg(QString::fromLatin1(place.widget->metaObject()->className()), place.text);
        QVERIFY2(place.needed.height() <= place.room.height() && place.needed.width() <= place.room.width(),
                 qPrintable(what + QStringLiteral(" is cut off")));
        // Text that cannot be used now is drawn faint on purpose, as WCAG allows.
        if (!place.widget->isEnabled())
            continue;
        const QRect shown(place.widget->mapTo(top, place.room.topLeft()) * ratio, place.room.size() * ratio);
        const double contrast = renderedContrast(drawn, shown);
        QVERIFY2(contrast >= FestiveLook::MinContrast,
                 qPrintable(what + QStringLiteral(" has contrast %1").arg(contrast)));
    }
}

// A question about the page sits across its top, the page below it, rather than over what it
// shows; it gives the room back once answered.
void TestFestiveLook::barsPushThePageDown()
{
    for (PageDialog::Kind kind : {PageDialog::Kind::Permission, PageDialog::Kind::Downloads}) {
        PromptOnPage prompt(kind);
        QCOMPARE(prompt.dialog->geometry().topLeft(), QPoint(0, 0));
        QCOMPARE(prompt.dialog->width(), prompt.page.width());
        QCOMPARE(prompt.page.contentsRect().top(), prompt.dialog->height());
        QTest::keyClick(prompt.dialog, Qt::Key_Escape);
        QCOMPARE(prompt.page.contentsRect(), prompt.page.rect());
    }
}

void TestFestiveLook::downloadRows_data()
{
    QTest::addColumn<QString>("state");
    QTest::addColumn<int>("percent");
    QTest::addColumn<bool>("bar");
    QTest::newRow("saving") << "Saving" << 40 << true;
    QTest::newRow("size unknown") << "Saving" << int(DownloadRowDelegate::Unknown) << true;
    QTest::newRow("saved") << "Saved" << 100 << true;
    QTest::newRow("blocked, long")
        << "Blocked: you blocked the downloads from 127.0.0.1:8761 for the rest of this session" << int(DownloadRowDelegate::NoBar)
        << false;
    QTest::newRow("failed") << "Failed: network failed" << int(DownloadRowDelegate::NoBar) << false;
    QTest::newRow("cancelled") << "Cancelled" << int(DownloadRowDelegate::NoBar) << false;
}

// The name has the row but for the size; the state wraps under it, whole; only a download that
// runs or was saved has a bar.
void TestFestiveLook::downloadRows()
{
    QFETCH(QString, state);
    QFETCH(int, percent);
    QFETCH(bool, bar);
    QStandardItemModel model;
    auto *item = new QStandardItem(QStringLiteral("data (2).bin"));
    item->setData(QStringLiteral("1.2 MB"), DownloadRowDelegate::SizeRole);
    item->setData(state, DownloadRowDelegate::StateRole);
    item->setData(percent, DownloadRowDelegate::PercentRole);
    model.appendRow(item);
    QStyleOptionViewItem option;
    option.font = FestiveLook::Font();
    option.fontMetrics = QFontMetrics(option.font);
    const QRect row(0, 0, 300, 0);
    const DownloadRowDelegate::Parts parts = DownloadRowDelegate::layOut(option, model.index(0, 0), row);

    const QFontMetrics metrics(option.font);
    QVERIFY(parts.name.width() >= row.width() - 2 * DownloadRowDelegate::Padding - metrics.horizontalAdvance("1.2 MB")
                                      - DownloadRowDelegate::Padding);
    const QRect needed = metrics.boundingRect(parts.state, Qt::TextWordWrap, state);
    QVERIFY(needed.height() <= parts.state.height());
    QVERIFY(parts.state.top() > parts.name.top());
    QCOMPARE(!parts.bar.isNull(), bar);
    QVERIFY(parts.height > (bar ? parts.bar.bottom() : parts.state.bottom()));

    DownloadRowDelegate delegate;
    QImage drawn(QSize(row.width(), parts.height), QImage::Format_RGB32);
    drawn.fill(Qt::magenta);
    option.rect = QRect(0, 0, row.width(), parts.height);
    QPainter painter(&drawn);
    delegate.paint(&painter, option, model.index(0, 0));
    painter.end();
    QVERIFY(renderedContrast(drawn, parts.name) >= FestiveLook::MinContrast);
    QVERIFY(renderedContrast(drawn, parts.state) >= FestiveLook::MinContrast);
}

// Ctrl+F turns the status bar's row, edge and all, into the find field: not a pixel taller, its
// texts and caret clear on its green.
void TestFestiveLook::findFieldFillsTheStatusBar()
{
    ShellFixture shell;
    shell.form->show();
    QVERIFY(QTest::qWaitForWindowActive(shell.form.get()));
    shell.form->EditUrl->setFocus();
    QTest::keyClick(shell.form->EditUrl, Qt::Key_F, Qt::ControlModifier);
    auto *bar = shell.form->findChild<FindBar *>();
    QTRY_VERIFY(bar->isVisible());
    QCOMPARE(bar->geometry(), shell.form->PicStatusBar->geometry());
    auto *field = bar->findChild<QLineEdit *>();
    QVERIFY(field->hasFocus());
    QVERIFY(bar->rect().contains(field->geometry()));
    QVERIFY(field->style()->pixelMetric(QStyle::PM_TextCursorWidth) >= FestiveStyle::CaretWidth);
    QVERIFY(FestiveLook::ContrastRatio(field->palette().color(QPalette::Text), field->palette().color(QPalette::Base))
            >= FestiveLook::MinContrast);

    // The outcome as a search leaves it.
    for (QLabel *label : bar->findChildren<QLabel *>()) {
        if (label->text().isEmpty())
            label->setText(QStringLiteral("3 of 12"));
    }
    bar->layout()->activate();
    const QImage drawn = bar->grab().toImage();
    const qreal ratio = drawn.devicePixelRatio();
    for (QLabel *label : bar->findChildren<QLabel *>()) {
        const QRect shown(label->geometry().topLeft() * ratio, label->size() * ratio);
        QVERIFY2(renderedContrast(drawn, shown) >= FestiveLook::MinContrast, qPrintable(label->text()));
        QVERIFY(label->fontMetrics().horizontalAdvance(label->text()) <= label->contentsRect().width());
    }
}

// The status bar's texts, the program's and the page's, stand out from its green.
void TestFestiveLook::statusBarText()
{
    ShellFixture shell;
    shell.form->SetStatusBarText(QStringLiteral("Done"));
    PictureBox &bar = *shell.form->PicStatusBar;
    const QImage &drawn = bar.surface();
    QVERIFY(renderedContrast(drawn, drawn.rect()) >= FestiveLook::MinContrast);
}

// Tab from the address box reaches the window list, and the gold ring goes with it.
void TestFestiveLook::focusMarkFollowsTab()
{
    ShellFixture shell;
    shell.form->show();
    QVERIFY(QTest::qWaitForWindowActive(shell.form.get()));
    auto *mark = shell.form->findChild<FocusMark *>();
    QVERIFY(mark);
    shell.form->EditUrl->setFocus(Qt::TabFocusReason);
    QTRY_COMPARE(mark->target(), shell.form->EditUrl);
    shell.form->ListBrowsers->setFocus(Qt::TabFocusReason);
    QTRY_COMPARE(mark->target(), static_cast<QWidget *>(shell.form->ListBrowsers));
    QVERIFY(mark->isVisible());
    QVERIFY(mark->geometry().contains(shell.form->ListBrowsers->geometry().adjusted(1, 1, -1, -1)));
    // The gold band is drawn where the mark lies.
    const QImage drawn = shell.form->grab(mark->geometry()).toImage();
    const qreal ratio = drawn.devicePixelRatio();
    const QRgb band = drawn.pixel(int(2 * ratio), drawn.height() / 2);
    QCOMPARE(QColor(band), FestiveLook::Gold);
}

QTEST_MAIN(TestFestiveLook)
#include "tst_festivelook.moc"
