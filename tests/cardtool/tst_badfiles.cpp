// Every file the card tool reads, in every bad shape: the tool says what is
// wrong or goes on with its defaults, never crashes, and leaves the file as it
// found it.
#include "cardrig.h"
#include "cardtool/cards/cardlist.h"
#include "support/badfile.h"

#include <QLineEdit>
#include <QtTest>

using namespace cardtool;
using testsupport::hex;
using testsupport::Shape;

namespace
{

enum class Kind { CardList, Ports, CardBackup, ModuleBackup };

QByteArray goodFile(Kind kind)
{
    switch (kind) {
    case Kind::CardList:
        return "[CardData]\r\nTotalCardInt=2\r\nCard1=0A1B2C3D / \xbd\xcc\xca\xa6\xbc\xd7         "
               "/ \xce\xef\xc0\xed\xcf\xb5                         / 1024\r\nCard2=11223344 / "
               "\xc0\xee\xcb\xc4 / \xbb\xaf\xd1\xa7\xcf\xb5 / 7\r\n";
    case Kind::Ports:
        return "[Ports]\r\nCOM2=/dev/reader\r\n";
    case Kind::CardBackup:
        return "[CardData]\r\nTotalCardInt=3\r\nCard1=0A1B2C3DA1\r\nCard2=11223344A0\r\n"
               "Card3=55667788A2\r\n";
    case Kind::ModuleBackup: {
        QByteArray out = "[backup]\r\n";
        for (int b = 0; b < 42; ++b)
            out += "mokuai" + QByteArray::number(b) + "=" + QByteArray(256, 'A' + b % 6) + "\r\n";
        return out;
    }
    }
    return {};
}

QString fileName(Kind kind)
{
    switch (kind) {
    case Kind::CardList:
        return QStringLiteral("info.ini");
    case Kind::Ports:
        return QStringLiteral("ports.ini");
    case Kind::CardBackup:
        return QStringLiteral("cards.ini");
    case Kind::ModuleBackup:
        return QStringLiteral("module.ini");
    }
    return {};
}

const QByteArray kVersion = hex("FE 06 01 07 01 02 03 14 FF");

} // namespace

Q_DECLARE_METATYPE(Kind)

class TestCardBadFiles : public QObject
{
    Q_OBJECT
private slots:
    void readsABadFile_data()
    {
        QTest::addColumn<Kind>("kind");
        QTest::addColumn<Shape>("shape");
        const QList<std::pair<const char*, Kind>> kinds = {{"info.ini", Kind::CardList},
                                                           {"ports.ini", Kind::Ports},
                                                           {"card backup", Kind::CardBackup},
                                                           {"module backup", Kind::ModuleBackup}};
        for (const auto& [kindName, kind] : kinds)
            for (const auto& [shapeName, shape] : testsupport::badShapes(true))
                QTest::addRow("%s %s", kindName, shapeName) << kind << shape;
    }

    void readsABadFile()
    {
        QFETCH(Kind, kind);
        QFETCH(Shape, shape);
        if (shape == Shape::Unreadable && testsupport::runningAsRoot())
            QSKIP("running as root: an unreadable file is readable to root");
        CardRig rig;
        const QString path = rig.dir.filePath(fileName(kind));
        const QByteArray bytes = testsupport::makeBadFile(path, goodFile(kind), shape);
        rig.port.setPeer([](const QByteArray&) { return QList<QByteArray>{kVersion}; });
        TfrmMain& main = *rig.main();

        // Start-up reads info.ini and ports.ini.
        main.showStartGrid();
        main.connectAtStart();
        QVERIFY(rig.state.Connected); // whichever port ports.ini gave, the reader answered
        QVERIFY(main.SG->rowCount() >= 2);
        rig.port.clearWritten();
        rig.dialogs.clear();

        if (kind == Kind::CardBackup || kind == Kind::ModuleBackup) {
            rig.dialogs.files = {path};
            (kind == Kind::CardBackup ? main.N14Click() : main.N27Click());
            // Refused with a message before anything is sent, or the user is
            // asked first and what is sent comes from the file's good part.
            const bool refused = !rig.dialogs.messages().isEmpty();
            const bool asked =
                std::any_of(rig.dialogs.shown.begin(), rig.dialogs.shown.end(),
                            [](const auto& d) { return d.kind == QLatin1String("question"); });
            QVERIFY2(refused != asked, qPrintable(rig.dialogs.texts().join(QLatin1Char('|'))));
            if (refused)
                QVERIFY(rig.port.written().isEmpty());
            else
                QCOMPARE(rig.port.written().size(), 1);
        }
        if (kind == Kind::CardList) {
            // A save into the list: added to what could be read, or refused
            // with a message and the file left as it was.
            const QList<cardlist::CardHolder> before = cardlist::readAll(path);
            main.Edit1->setText(QStringLiteral("0BADF11E"));
            main.Edit2->setText(QStringLiteral("王五"));
            main.Edit3->setText(QStringLiteral("化学系"));
            main.Edit4->setText(QStringLiteral("3"));
            main.Button7Click();
            const QStringList shown = rig.dialogs.messages();
            // What could not be read whole would be lost by a write; a folder
            // is never replaced.
            const bool mustRefuse = shape == Shape::Unreadable || shape == Shape::Garbage ||
                                    shape == Shape::Utf16 || shape == Shape::Folder;
            QCOMPARE(!shown.isEmpty(), mustRefuse);
            if (shown.isEmpty()) {
                const QList<cardlist::CardHolder> after = cardlist::readAll(path);
                // A count above the stored entries leaves a gap before the new one.
                QVERIFY(after.size() > before.size());
                for (qsizetype i = 0; i < before.size(); ++i)
                    QCOMPARE(after[i].card, before[i].card);
                QCOMPARE(after.last().card, QStringLiteral("0BADF11E"));
                QCOMPARE(main.SG->cell(1, int(after.size())), QStringLiteral("王五"));
                return;
            }
            QCOMPARE(shown, QStringList{QStringLiteral("保存到ini出错")});
            QCOMPARE(main.Edit1->text(), QStringLiteral("0BADF11E")); // nothing lost
        }
        QVERIFY(testsupport::keptAsItWas(path, shape, bytes));
    }
};

QTEST_MAIN(TestCardBadFiles)
#include "tst_badfiles.moc"
