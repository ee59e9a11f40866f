// A room's buttons for the web pages: the pages the console shows for the
// room's controller less every button that acts on the PC, the button ids,
// and the frames a button sends.
#include "buttonseed.h"
#include "campus/web/roombuttons.h"
#include "console/buttons/buttondb.h"

#include <QTemporaryDir>
#include <QtTest>

using campus::ButtonPage;
using campus::ButtonPlace;
using campus::RoomModel;
using campus::TimedFrame;

namespace
{

// "title: id caption, id caption" per page.
QStringList describe(const QList<ButtonPage>& pages)
{
    QStringList out;
    for (const ButtonPage& page : pages) {
        QStringList buttons;
        for (const campus::PageButton& b : page.buttons)
            buttons << b.id + " " + b.caption;
        out << page.title + ": " + buttons.join(", ");
    }
    return out;
}

} // namespace

class TestRoomButtons : public QObject
{
    Q_OBJECT
private slots:
    void pagesLeaveOutWhatThePcDoesAndWhatSendsNothing_data()
    {
        QTest::addColumn<int>("model");
        QTest::addColumn<int>("tv");
        QTest::addColumn<QStringList>("pages");
        // Expected page strings; the power page comes first in every row, even without a database.
        const QString power = "电源: power-on 开机, power-off 关机";
        const QString player = "影碟机: 0-1 影碟机, 1-21 1, 1-30 0, 1-33 电源";
        const QString projector = "投影机: 8-33 开投影";
        // Without a tuner the TV page's buttons 34 and 41 send their codes.
        QTest::newRow("no tuner")
            << webseed::kModel << 0
            << QStringList{power, player,
                           "录像机: 0-2 录像机, 2-34 自动搜台, 2-39 频道加, 2-41 选台", projector};
        // With one they open the channel windows on the PC.
        QTest::newRow("TV tuner") << webseed::kModel << 1
                                  << QStringList{power, player, "电视: 0-2 电视, 2-39 频道加",
                                                 projector};
        // The seeded database has no rows for model 6, so only the power page remains.
        QTest::newRow("a model without rows") << 6 << 0 << QStringList{power};
    }
    void pagesLeaveOutWhatThePcDoesAndWhatSendsNothing()
    {
        QFETCH(int, model);
        QFETCH(int, tv);
        QFETCH(QStringList, pages);
        // The temporary directory and the database seeded into it are removed when the test ends.
        QTemporaryDir dir;
        webseed::writeButtonDb(dir.path());
        console::ButtonDb db(dir.path() + "/Data/Sysdata.db");
        // Confirms the seeded file opened; otherwise the comparison would only show the power
        // page.
        QVERIFY(db.isOpen());
        QCOMPARE(describe(campus::buttonPages(db, RoomModel{model, 0, tv, false})), pages);
    }

    // Nothing is written to the directory, so the database file does not exist.
    void noDatabaseLeavesThePowerButtonsOnly()
    {
        QTemporaryDir dir;
        console::ButtonDb db(dir.path() + "/Data/Sysdata.db");
        QCOMPARE(describe(campus::buttonPages(db, RoomModel{webseed::kModel, 0, 0, false})),
                 QStringList{"电源: power-on 开机, power-off 关机"});
    }

    // Ids are "page-button": page 0 holds the page buttons, so "0-10" opens page 10 and "10-42" is
    // a button on it.
    void pcSideButtons_data()
    {
        QTest::addColumn<QString>("id");
        QTest::addColumn<int>("tv");
        QTest::addColumn<bool>("onPc");
        QTest::newRow("video monitor page") << "0-10" << 0 << true;
        QTest::newRow("video monitor sub-button") << "10-42" << 0 << true;
        QTest::newRow("channel scan with a tuner") << "2-34" << 1 << true;
        QTest::newRow("channel list with a tuner") << "2-41" << 1 << true;
        QTest::newRow("frequency with a tuner") << "2-42" << 1 << true;
        // Even with a tuner, only buttons 34, 41 and 42 of page 2 act on the PC; channel up still
        // sends its code.
        QTest::newRow("channel up with a tuner") << "2-39" << 1 << false;
        QTest::newRow("button 34 without a tuner") << "2-34" << 0 << false;
        QTest::newRow("button 34 of another page") << "3-34" << 1 << false;
        QTest::newRow("the TV page itself") << "0-2" << 1 << false;
        QTest::newRow("power") << "power-off" << 1 << false;
    }
    void pcSideButtons()
    {
        QFETCH(QString, id);
        QFETCH(int, tv);
        QFETCH(bool, onPc);
        const std::optional<ButtonPlace> place = campus::parseButtonId(id);
        QVERIFY(place);
        QCOMPARE(campus::actsOnPc(RoomModel{webseed::kModel, 0, tv, false}, *place), onPc);
    }

    void buttonIds_data()
    {
        QTest::addColumn<QString>("id");
        QTest::addColumn<bool>("valid");
        // The rows accept page buttons 0-1 to 0-11 and buttons 21 to 42 on pages 1 to 11, and
        // reject leading zeros, signs, spaces, other separators and a bare "power".
        for (const char* good : {"0-1", "0-11", "1-21", "11-42", "power-on", "power-off"})
            QTest::newRow(good) << QString(good) << true;
        for (const char* bad : {"", "0-0", "0-12", "12-21", "1-20", "1-43", "01-21", "1-021",
                                "-1-21", "1-21 ", "power", "1_21", "abc"})
            QTest::newRow(qPrintable("bad '" + QString(bad) + "'")) << QString(bad) << false;
    }
    void buttonIds()
    {
        QFETCH(QString, id);
        QFETCH(bool, valid);
        const std::optional<ButtonPlace> place = campus::parseButtonId(id);
        QCOMPARE(place.has_value(), valid);
        // A valid id must round-trip: building the id from the parsed place gives back the same
        // text.
        if (place)
            QCOMPARE(campus::buttonId(*place), id);
    }

    // As the console's runButtonCommands: up to the first slot without a
    // module, bytes as sent, each delay kept within 0…60 s.
    void framesFollowTheSlotsToTheFirstEmptyOne()
    {
        console::ButtonRecord record;
        // Each cmd triple becomes three bytes as sent; 17, 48, 2 gives 11 30 02.
        record.cmd[0] = {17, 48, 2};
        record.delay[0] = 100;
        // Only the low byte of 0x1FF is sent, giving ff; the delay of -5 is raised to 0.
        record.cmd[1] = {16, 0x1FF, 3};
        record.delay[1] = -5;
        record.cmd[2] = {18, 50, 0};
        // 90000 ms is cut to 60000, the 60 s limit.
        record.delay[2] = 90000;
        record.cmd[4] = {19, 52, 0}; // after the empty slot 4: never sent
        const QList<TimedFrame> expected{{QByteArray::fromHex("113002"), 100},
                                         {QByteArray::fromHex("10ff03"), 0},
                                         {QByteArray::fromHex("123200"), 60000}};
        QCOMPARE(campus::commandFrames(record), expected);
        // A default record has an empty first slot, so no frames are made.
        QVERIFY(campus::commandFrames(console::ButtonRecord{}).isEmpty());
    }

    void levelsFollowTheModel_data()
    {
        QTest::addColumn<int>("model");
        QTest::addColumn<bool>("brenik");
        QTest::addColumn<bool>("levels");
        QTest::newRow("model 1") << 1 << false << false;
        QTest::newRow("model 1, Brenik") << 1 << true << true;
        QTest::newRow("model 9") << 9 << false << true;
    }
    void levelsFollowTheModel()
    {
        QFETCH(int, model);
        QFETCH(bool, brenik);
        QFETCH(bool, levels);
        // Levels come with model 9, or with model 1 only when the Brenik flag is set.
        QCOMPARE((RoomModel{model, 0, 0, brenik}.hasLevels()), levels);
    }
};

QTEST_GUILESS_MAIN(TestRoomButtons)
#include "tst_roombuttons.moc"
