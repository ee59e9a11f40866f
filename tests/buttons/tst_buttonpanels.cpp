/*
 * Checks ButtonPanels, which places eleven main device buttons on the window and sub buttons
 * 21..42 inside the page box GB1, and captions them from CmdData through ButtonDb. In normal mode
 * dis_11_buttons shows only main rows with KeJian 1 and packs each column upward, while
 * display_zi_button shows sub rows with non-zero KeJian at fixed positions. The _onsetupmodel
 * variants show every button at its design place with the stored caption or a blank. Most tests
 * build a small temporary database. The shipped tests open Data/Sysdata.db under EXE_DIR and check
 * overlap, packing and caption fit for each model row supplied.
 */
#include "console/buttons/buttondb.h"
#include "console/buttons/windows/buttonpanels.h"
#include "tempcmddb.h"

#include <QGroupBox>
#include <QToolButton>
#include <QtTest>

using namespace console;

namespace
{

// A window like the console's: main buttons on it, the device page GB1 inside.
struct Panel {
    // The ButtonDb is opened before the body runs, because the panels are emplaced with it
    // afterwards.
    explicit Panel(const QString& dbPath) : db(dbPath)
    {
        // The same 705×515 size is used to check that every shown button lies inside the window.
        window.resize(705, 515);
        GB1 = new QGroupBox(&window);
        GB1->setObjectName(QStringLiteral("GB1"));
        GB1->setGeometry(120, 344, 585, 161);
        panels.emplace(db, &window, GB1);
    }
    QWidget window;
    QGroupBox* GB1 = nullptr;
    ButtonDb db;
    std::optional<ButtonPanels> panels;

    // isHidden is used, not isVisible, because the window is never shown in most tests and
    // isVisible would then be false for every button.
    QList<int> shownMain() const
    {
        QList<int> out;
        for (int d = 1; d <= 11; ++d)
            if (!panels->mainButton(d)->isHidden())
                out.append(d);
        return out;
    }
    QList<int> shownSub() const
    {
        QList<int> out;
        // 21..42 are the 22 sub IDs; subButton gives nullptr outside that range.
        for (int id = 21; id <= 42; ++id)
            if (!panels->subButton(id)->isHidden())
                out.append(id);
        return out;
    }
};

using Rows = QList<QPair<int, int>>; // (ButtonID, KeJian)

} // namespace

class TestButtonPanels : public QObject
{
    Q_OBJECT
private slots:
    void namesAndDesignPositions();
    void mainPacking_data();
    void mainPacking();
    void hiddenMainLeavesPageAlone();
    void settingsModeMain();
    void subPage_data();
    void subPage();
    void settingsModePage();
    void shippedPanelsDoNotOverlap_data();
    void shippedPanelsDoNotOverlap();
    void shippedCaptionsFitEveryModel_data();
    void shippedCaptionsFitEveryModel();
    void secondDeviceShowsTelevisionWithTuner();
};

void TestButtonPanels::namesAndDesignPositions()
{
    TempCmdDb fx;
    Panel p(fx.path);
    // Devices 1..8 map to SpeedButton1..8 and devices 9..11 to SpeedButton36, 37 and 40.
    const int mainNumbers[] = {1, 2, 3, 4, 5, 6, 7, 8, 36, 37, 40};
    // Left column tops step by 49 from 16 for devices 1..7; right column tops step by 45 for
    // devices 8..11. So device 10 sits at 16+45·2 = 106.
    const int tops[] = {16, 65, 114, 163, 212, 261, 310, 16, 61, 106, 151};
    for (int d = 1; d <= 11; ++d) {
        auto* b = p.window.findChild<QToolButton*>(
            QStringLiteral("SpeedButton%1").arg(mainNumbers[d - 1]));
        QCOMPARE(b, p.panels->mainButton(d));
        QCOMPARE(b->geometry(),
                 d <= 7 ? QRect(8, tops[d - 1], 105, 41) : QRect(568, tops[d - 1], 129, 41));
        // Every main button starts hidden but already has its icon.
        QVERIFY(b->isHidden());
        QVERIFY(!b->icon().isNull());
        QCOMPARE(p.panels->deviceOf(b), d);
    }
    // Sub rows lie at y 16, 64 and 112; row one is all 41-wide keys, rows two and three mix 65-
    // and 113-wide keys.
    const QList<QPair<int, QRect>> subs = {
        {21, {8, 16, 41, 41}},    {30, {440, 16, 41, 41}}, {31, {488, 16, 41, 41}},
        {32, {536, 16, 41, 41}},  {33, {8, 64, 65, 41}},   {34, {80, 64, 113, 41}},
        {37, {464, 64, 113, 41}}, {38, {8, 112, 65, 41}},  {42, {464, 112, 113, 41}}};
    for (const auto& [id, rect] : subs)
        QCOMPARE(p.panels->subButton(id)->geometry(), rect);
    QCOMPARE(p.panels->subButton(33)->objectName(), QStringLiteral("SpeedButton9"));
    QCOMPARE(p.panels->subButton(38)->objectName(), QStringLiteral("SpeedButton44"));
    QCOMPARE(p.panels->subButton(32)->text(), QStringLiteral("-/--"));
    QCOMPARE(p.panels->subButton(33)->parentWidget(), p.GB1);
    QVERIFY(!p.panels->subButton(30)->icon().isNull()); // the digit 0
    QCOMPARE(p.panels->subButton(20), nullptr);
    QCOMPARE(p.panels->subButton(43), nullptr);
    QCOMPARE(p.panels->mainButton(12), nullptr);
}

void TestButtonPanels::mainPacking_data()
{
    QTest::addColumn<Rows>("rows");
    QTest::addColumn<QList<int>>("shown");
    QTest::addColumn<QList<int>>("tops");

    QTest::newRow("devices 1, 3, 6 only")
        << Rows{{1, 1}, {3, 1}, {6, 1}} << QList<int>{1, 3, 6} << QList<int>{16, 65, 114};
    QTest::newRow("right column packs with its own pitch")
        << Rows{{8, 0}, {9, 1}, {10, 0}, {11, 1}} << QList<int>{9, 11} << QList<int>{16, 61};
    // Main buttons need KeJian exactly 1; 2 and -1 stay hidden, and the shown ones close up the
    // gap.
    QTest::newRow("KeJian other than 0/1 leaves a main button hidden")
        << Rows{{1, 2}, {2, 1}, {3, -1}, {4, 1}} << QList<int>{2, 4} << QList<int>{16, 65};
    QTest::newRow("IDs outside 1..11 ignored")
        << Rows{{0, 1}, {12, 1}, {21, 1}, {5, 1}} << QList<int>{5} << QList<int>{16};
}

void TestButtonPanels::mainPacking()
{
    QFETCH(Rows, rows);
    QFETCH(QList<int>, shown);
    QFETCH(QList<int>, tops);
    TempCmdDb fx;
    // Rows are added with Shuma 1 and TV 0 to match dis_11_buttons(9, 1, 0).
    for (const auto& [id, k] : rows)
        fx.add(9, 0, id, 1, 0, QStringLiteral("设备%1").arg(id), k);
    // Device 7 under Shuma 0 must not be shown for Shuma 1.
    fx.add(9, 0, 7, 0, 0, QStringLiteral("other edition"), 1);
    Panel p(fx.path);

    // Everything is hidden first, because dis_11_buttons is not asked to hide rows it doesn't
    // show.
    p.panels->Un_visbule_11_button();
    p.panels->dis_11_buttons(9, 1, 0);

    QCOMPARE(p.shownMain(), shown);
    for (int i = 0; i < shown.size(); ++i) {
        QToolButton* b = p.panels->mainButton(shown[i]);
        QCOMPARE(b->y(), tops[i]);
        QCOMPARE(b->text(), QStringLiteral("设备%1").arg(shown[i]));
    }
}

void TestButtonPanels::hiddenMainLeavesPageAlone()
{
    TempCmdDb fx;
    fx.add(9, 0, 9, 0, 0, QStringLiteral("环境"), 0);
    fx.add(9, 9, 34, 0, 0, QStringLiteral("电动幕上"), 1);
    Panel p(fx.path);
    // The device-9 page is opened and main 9 forced visible. Hiding main 9 for its KeJian 0 must
    // not clear the page already shown.
    p.panels->display_zi_button(9, 9, 0, 0);
    p.panels->mainButton(9)->show();
    p.panels->dis_11_buttons(9, 0, 0);
    QVERIFY(p.panels->mainButton(9)->isHidden());
    QCOMPARE(p.shownSub(), QList<int>{34});
}

void TestButtonPanels::settingsModeMain()
{
    TempCmdDb fx;
    fx.add(9, 0, 2, 0, 0, QStringLiteral("录像机"), 0);
    fx.add(9, 0, 10, 0, 0, QStringLiteral("视频监视"), 1);
    Panel p(fx.path);
    // Packed first, as after a model report in normal mode.
    p.panels->dis_11_buttons(9, 0, 0);
    QCOMPARE(p.panels->mainButton(10)->y(), 16);

    p.panels->visbule_11_button();
    // After visbule_11_button, setup mode puts all eleven back at their design tops; device 10
    // returns to 106, and device 2 is captioned despite KeJian 0.
    p.panels->dis_11_buttons_onsetupmodel(9, 0, 0);
    QCOMPARE(p.shownMain().size(), 11);
    for (int d = 1; d <= 11; ++d)
        QCOMPARE(p.panels->mainButton(d)->y(), ButtonPanels::designTop(d));
    QCOMPARE(p.panels->mainButton(2)->text(), QStringLiteral("录像机"));
    QCOMPARE(p.panels->mainButton(10)->y(), 106);
}

void TestButtonPanels::subPage_data()
{
    QTest::addColumn<Rows>("rows");
    QTest::addColumn<QList<int>>("shown");
    // Unlike main buttons, sub keys show for any non-zero KeJian, negatives included.
    QTest::newRow("KeJian 0 hides, other non-zero values show")
        << Rows{{33, 1}, {34, 0}, {35, 2}, {21, -3}} << QList<int>{21, 33, 35};
    QTest::newRow("IDs 20 and 43 ignored") << Rows{{20, 1}, {43, 1}, {42, 1}} << QList<int>{42};
    QTest::newRow("no rows, nothing shown") << Rows{} << QList<int>{};
}

void TestButtonPanels::subPage()
{
    QFETCH(Rows, rows);
    QFETCH(QList<int>, shown);
    TempCmdDb fx;
    for (const auto& [id, k] : rows)
        fx.add(9, 4, id, 0, 1, QStringLiteral("键%1").arg(id), k);
    fx.add(9, 5, 36, 0, 1, QStringLiteral("other page"), 1);
    Panel p(fx.path);

    p.panels->Un_visbule_all_zi_button();
    p.panels->display_zi_button(9, 4, 0, 1);
    QCOMPARE(p.shownSub(), shown);
    for (int id : shown)
        QCOMPARE(p.panels->subButton(id)->text(), QStringLiteral("键%1").arg(id));
    // Fixed positions: a hidden neighbour leaves a gap.
    QCOMPARE(p.panels->subButton(35)->pos(), QPoint(208, 64));
    QCOMPARE(p.panels->subButton(42)->pos(), QPoint(464, 112));
}

void TestButtonPanels::settingsModePage()
{
    TempCmdDb fx;
    fx.add(9, 1, 34, 0, 0, QStringLiteral("快退键"), 0);
    fx.add(9, 1, 22, 0, 0, QStringLiteral("二"), 0);
    fx.add(9, 1, 43, 0, 0, QStringLiteral("ignored"), 1);
    Panel p(fx.path);
    // This caption has no row behind it, so setup mode must blank it rather than keep it.
    p.panels->subButton(40)->setText(QStringLiteral("old caption"));

    p.panels->display_zi_button_onsetupmodel(9, 1, 0, 0);

    // Setup mode shows all 22 keys, including KeJian 0 rows, and ignores ID 43.
    QCOMPARE(p.shownSub().size(), 22);
    QCOMPARE(p.panels->subButton(34)->text(), QStringLiteral("快退键"));
    QCOMPARE(p.panels->subButton(22)->text(), QStringLiteral("二"));
    QCOMPARE(p.panels->subButton(40)->text(), QString()); // no row: blank
    QCOMPARE(p.panels->subButton(33)->text(), QString());
    // Button 21 keeps its icon even with a blank caption.
    QVERIFY(!p.panels->subButton(21)->icon().isNull());
}

void TestButtonPanels::shippedPanelsDoNotOverlap_data()
{
    QTest::addColumn<bool>("settingsMode");
    QTest::newRow("normal") << false;
    QTest::newRow("settings") << true;
}

void TestButtonPanels::shippedPanelsDoNotOverlap()
{
    QFETCH(bool, settingsMode);
    const QString shipped = qEnvironmentVariable("EXE_DIR") + QStringLiteral("/Data/Sysdata.db");
    QVERIFY2(QFile::exists(shipped), "the build puts Data/Sysdata.db beside the executables");
    // The shipped model-9 data enables every main button and every page-1 key, so both modes show
    // 11 + 22 = 33.
    Panel p(shipped);
    p.GB1->setTitle(QStringLiteral("影碟机"));
    if (settingsMode) {
        p.panels->visbule_11_button();
        p.panels->dis_11_buttons_onsetupmodel(9, 0, 0);
        p.panels->display_zi_button_onsetupmodel(9, 1, 0, 0);
    } else {
        p.panels->dis_11_buttons(9, 0, 0);
        p.panels->display_zi_button(9, 1, 0, 0);
    }
    // The window is shown so isVisible and mapTo reflect real geometry.
    p.window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&p.window));

    QList<QToolButton*> shown;
    for (QToolButton* b : p.window.findChildren<QToolButton*>())
        if (b->isVisible())
            shown.append(b);
    QCOMPARE(shown.size(), 33);
    for (int i = 0; i < shown.size(); ++i) {
        // Each rectangle is mapped into window coordinates, so sub buttons inside GB1 compare with
        // main buttons directly. Every pair is then checked for overlap.
        const QRect a(shown[i]->mapTo(&p.window, QPoint()), shown[i]->size());
        QVERIFY(p.window.rect().contains(a));
        // Normal mode needs a caption or an icon on each shown key; setup mode may show blanks.
        QVERIFY2(!shown[i]->text().isEmpty() || !shown[i]->icon().isNull() || settingsMode,
                 qPrintable(shown[i]->objectName()));
        for (int j = i + 1; j < shown.size(); ++j) {
            const QRect b(shown[j]->mapTo(&p.window, QPoint()), shown[j]->size());
            QVERIFY2(!a.intersects(b),
                     qPrintable(shown[i]->objectName() + " / " + shown[j]->objectName()));
        }
    }
    const QString shots = qEnvironmentVariable("SCREENSHOT_DIR");
    if (!shots.isEmpty())
        QVERIFY(p.window.grab().save(
            shots + QStringLiteral("/panels_%1.png").arg(settingsMode ? "settings" : "normal")));
}

namespace
{

// Room a caption needs on its button: the text, plus the picture beside or
// above it, plus the frame.
bool captionFits(const QToolButton* b)
{
    // An empty caption or an icon-only style has nothing to fit.
    if (b->text().isEmpty() || b->toolButtonStyle() == Qt::ToolButtonIconOnly)
        return true;
    const QFontMetrics fm(b->font());
    // For example, text 40 pixels wide beside a 24-pixel icon needs 40+8+24+4 = 76, which fits a
    // 105-wide main button.
    int need = fm.horizontalAdvance(b->text()) + 8;
    if (b->toolButtonStyle() == Qt::ToolButtonTextBesideIcon && !b->icon().isNull())
        need += b->iconSize().width() + 4;
    int height = fm.height() + 4;
    if (b->toolButtonStyle() == Qt::ToolButtonTextUnderIcon && !b->icon().isNull())
        height += b->iconSize().height();
    return need <= b->width() && height <= b->height();
}

} // namespace

void TestButtonPanels::shippedCaptionsFitEveryModel_data()
{
    // The rows and their model, shuma and tv columns come from addEveryModelRows.
    addEveryModelRows();
}

void TestButtonPanels::shippedCaptionsFitEveryModel()
{
    // Every device page of every shipped model, as a lecturer opens it: the
    // main columns packed, each shown page with at least one key, every
    // caption readable on its button.
    QFETCH(int, model);
    QFETCH(int, shuma);
    QFETCH(int, tv);
    const QString shipped = qEnvironmentVariable("EXE_DIR") + QStringLiteral("/Data/Sysdata.db");
    QVERIFY(QFile::exists(shipped));
    Panel p(shipped);
    p.panels->Un_visbule_11_button();
    p.panels->dis_11_buttons(model, shuma, tv);
    const QList<int> mains = p.shownMain();
    // Every model is expected to show devices 8 and 9.
    QVERIFY(mains.contains(8) && mains.contains(9));
    int left = 0, right = 0;
    for (int d : mains) {
        QToolButton* m = p.panels->mainButton(d);
        // Counters recompute the packing: the third shown left-column device must sit at 16+49·2 =
        // 114.
        const int top = d <= 7 ? 16 + 49 * left++ : 16 + 45 * right++;
        QCOMPARE(m->y(), top);
        QVERIFY2(captionFits(m), qPrintable(m->text()));

        // Each page is cleared before the next opens; otherwise keys left from the previous device
        // would count.
        p.panels->Un_visbule_all_zi_button();
        p.GB1->setTitle(m->text());
        p.panels->display_zi_button(model, d, shuma, tv);
        // A shown main button must lead to a page with at least one key.
        QVERIFY2(!p.shownSub().isEmpty(), qPrintable(m->text()));
        for (int id : p.shownSub()) {
            QToolButton* b = p.panels->subButton(id);
            QVERIFY2(captionFits(b), qPrintable(m->text() + " / " + b->text()));
        }
        const QString shots = qEnvironmentVariable("SCREENSHOT_DIR");
        // Screenshots are limited to a few models and pages to keep the output small.
        if (!shots.isEmpty() && shuma == 0 && (model == 1 || model == 16 || model == 18) &&
            (d == 1 || d == 2 || d == 9 || d == 11)) {
            p.window.show();
            QVERIFY(QTest::qWaitForWindowExposed(&p.window));
            QVERIFY(p.window.grab().save(
                shots +
                QStringLiteral("/buttons_model%1_tv%2_page%3.png").arg(model).arg(tv).arg(d)));
        }
    }
}

void TestButtonPanels::secondDeviceShowsTelevisionWithTuner()
{
    TempCmdDb fx;
    fx.add(9, 0, 2, 0, 0, QStringLiteral("录像机"), 1);
    fx.add(9, 0, 2, 0, 1, QStringLiteral("电视"), 1);
    Panel p(fx.path);
    // Icons are compared as rendered 30×30 images, because QIcon offers no content equality.
    auto picture = [](const QIcon& icon) { return icon.pixmap(QSize(30, 30)).toImage(); };
    const QImage vcr = picture(QIcon(QStringLiteral(":/icons/device2.svg")));
    const QImage tv = picture(QIcon(QStringLiteral(":/icons/device2tv.svg")));
    // The two pictures must differ, or the comparisons below could not tell the icons apart.
    QVERIFY(!tv.isNull() && vcr != tv);

    // Device 2 has one row per TV value, and the tv argument alone picks the television icon, in
    // normal and setup mode.
    p.panels->dis_11_buttons(9, 0, 1);
    QCOMPARE(picture(p.panels->SpeedButton2->icon()), tv);
    p.panels->dis_11_buttons(9, 0, 0);
    QCOMPARE(picture(p.panels->SpeedButton2->icon()), vcr);
    p.panels->visbule_11_button();
    p.panels->dis_11_buttons_onsetupmodel(9, 0, 1);
    QCOMPARE(picture(p.panels->SpeedButton2->icon()), tv);
}

QTEST_MAIN(TestButtonPanels)
#include "tst_buttonpanels.moc"
