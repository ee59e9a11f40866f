/*
 * Checks the button databases the build ships under EXE_DIR (Data/Sysdata.db and
 * Data/Sysdata.en.db) rather than a fixture. initTestCase opens the Chinese file once into m_db,
 * which the page tests read through ButtonDb's query strings. The data-driven tests take their
 * model, edition and TV-flag rows from addEveryModelRows. The checks cover the layout of each main
 * row and page, the range of every stored byte and delay, a few known command values, and that the
 * English file matches the Chinese one apart from captions.
 */
#include "console/buttons/buttondb.h"
#include "console/buttons/commandlibrary.h"
#include "tempcmddb.h"

#include <QFile>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QtTest>

using namespace console;

// The database the build puts beside the executables: every model and edition
// must show a usable remote control.
class TestDefaults : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void everyModelHasItsButtons_data();
    void everyModelHasItsButtons();
    void storedValuesAreSendable();
    void digitalEditionSwitchesToDigitalPath();
    void projectorKeysSendProjectorCodes_data();
    void projectorKeysSendProjectorCodes();
    void englishSeedDiffersOnlyInCaptions();

private:
    // Empty until initTestCase finds and opens the file. englishSeedDiffersOnlyInCaptions does not
    // use it and opens its own connections.
    std::optional<ButtonDb> m_db;
};

void TestDefaults::initTestCase()
{
    const QString path = qEnvironmentVariable("EXE_DIR") + QStringLiteral("/Data/Sysdata.db");
    // Stops the whole run here when the file is absent, naming the path it looked for.
    QVERIFY2(QFile::exists(path), qPrintable(path));
    m_db.emplace(path);
    QVERIFY(m_db->isOpen());
}

void TestDefaults::everyModelHasItsButtons_data()
{
    // Also reused by projectorKeysSendProjectorCodes_data, so both tests cover the same model,
    // edition and TV-flag combinations.
    addEveryModelRows();
}

void TestDefaults::everyModelHasItsButtons()
{
    QFETCH(int, model);
    QFETCH(int, shuma);
    QFETCH(int, tv);
    // Captions for ButtonIDs 1 to 11 in order, indexed by d-1.
    const QStringList captions = {"影碟机", "录像机", "展示台", "录音机",   "外接AV", "电脑",
                                  "笔记本", "投影机", "环境",   "视频监视", "音量"};
    const QList<QSqlRecord> mains = m_db->select(ButtonDb::kMainRowSql, {model, 0, shuma, tv});
    // Exactly 11 rows are required, because the loop then expects row d-1 to hold ButtonID d.
    QCOMPARE(mains.size(), 11);
    int shownLeft = 0;
    for (int d = 1; d <= 11; ++d) {
        const QSqlRecord& row = mains[d - 1];
        QCOMPARE(ButtonDb::intField(row, "ButtonID"), std::optional<int>(d));
        // With the TV flag set, button 2 reads 电视 instead of 录像机.
        const QString expected = (d == 2 && tv) ? QStringLiteral("电视") : captions[d - 1];
        QCOMPARE(*ButtonDb::textField(row, "Buttonname"), expected);
        const int shown = *ButtonDb::intField(row, "KeJian");
        // KeJian must be a plain flag; any other value fails.
        QVERIFY(shown == 0 || shown == 1);
        if (!shown)
            continue;
        // Buttons 1 to 7 are counted in shownLeft. A shown one needs a non-zero module in slot 1
        // (cmd11), since module 0 there means an empty command list.
        if (d <= 7) {
            ++shownLeft;
            // A shown source switches something.
            QVERIFY2(*ButtonDb::intField(row, "cmd11") != 0, qPrintable(expected));
        }
        // Its page offers at least one shown key.
        int pageKeys = 0;
        for (const QSqlRecord& sub : m_db->select(ButtonDb::kOnePageSql, {model, d, shuma, tv})) {
            const int id = *ButtonDb::intField(sub, "ButtonID");
            // Keys on a page must have ButtonIDs 21 to 42.
            QVERIFY(id >= 21 && id <= 42);
            // Adds 1 for each shown key on the page.
            pageKeys += *ButtonDb::intField(sub, "KeJian") != 0;
        }
        QVERIFY2(pageKeys > 0, qPrintable(expected));
    }
    QVERIFY(shownLeft >= 4);
    // The projector and the screen are on every model.
    QCOMPARE(*ButtonDb::intField(mains[7], "KeJian"), 1);
    QCOMPARE(*ButtonDb::intField(mains[8], "KeJian"), 1);
}

void TestDefaults::storedValuesAreSendable()
{
    // Every command byte fits a byte, every delay is within the bound, and no
    // list holds a command after its first empty slot.
    int rows = 0;
    // Seven models and four flag values: bit 0 is the edition and bit 1 the TV flag. Pages run 0
    // to 11, page 0 being the main row.
    for (int model : {1, 6, 8, 9, 10, 16, 18})
        for (int flags = 0; flags < 4; ++flags)
            for (int zhu = 0; zhu <= 11; ++zhu)
                for (const QSqlRecord& row :
                     m_db->select(ButtonDb::kOnePageSql, {model, zhu, flags & 1, flags >> 1})) {
                    ++rows;
                    bool ended = false;
                    for (int n = 1; n <= kSlotCount; ++n) {
                        // Column names follow cmd<slot><part>, so slot 10 part 1 is cmd101 and
                        // slot 1 part 1 is cmd11.
                        const int module =
                            *ButtonDb::intField(row, QStringLiteral("cmd%1%2").arg(n).arg(1));
                        for (int part = 1; part <= 3; ++part) {
                            const int v = *ButtonDb::intField(
                                row, QStringLiteral("cmd%1%2").arg(n).arg(part));
                            // Each stored value must already be 0..255, not merely fit after being
                            // cut to a byte.
                            QVERIFY(v >= 0 && v <= 255);
                        }
                        const int delay =
                            *ButtonDb::intField(row, QStringLiteral("delay%1").arg(n));
                        QVERIFY(delay >= 0 && delay <= kMaxCmdDelayMs);
                        // The first module 0 sets ended. Any later non-zero module then fails,
                        // naming the button.
                        if (module == 0)
                            ended = true;
                        else
                            QVERIFY2(!ended,
                                     qPrintable(ButtonDb::textField(row, "Buttonname").value()));
                    }
                }
    // More than 4 × 7 × 11 = 308 rows overall, more than one per model, flag and page-1..11
    // combination.
    QVERIFY(rows > 4 * 7 * 11);
}

void TestDefaults::digitalEditionSwitchesToDigitalPath()
{
    // The DVD key of model 9 ends with the projector input: video (2) on the
    // standard edition, digital (3) on the digital one.
    auto lastTwo = [this](int shuma) {
        // Takes the first matching row for DVD (page 0, button 1) with TV flag 0.
        const QSqlRecord row = m_db->select(ButtonDb::kOneButtonSql, {9, 0, 1, shuma, 0}).value(0);
        // cmd43 and cmd53 are the third bytes of slots 4 and 5.
        return QList<int>{*ButtonDb::intField(row, "cmd43"), *ButtonDb::intField(row, "cmd53")};
    };
    QCOMPARE(lastTwo(0), (QList<int>{2, 2}));
    QCOMPARE(lastTwo(1), (QList<int>{3, 3}));
}

void TestDefaults::projectorKeysSendProjectorCodes_data()
{
    everyModelHasItsButtons_data();
}

void TestDefaults::projectorKeysSendProjectorCodes()
{
    // The projector page drives the projector only: its stored RS-232 codes
    // (16 198 r) and its learned infrared codes (16 16 r), whatever the model.
    QFETCH(int, model);
    QFETCH(int, shuma);
    QFETCH(int, tv);
    // Page 8 of each model, edition and TV-flag combination.
    const QList<QSqlRecord> keys = m_db->select(ButtonDb::kOnePageSql, {model, 8, shuma, tv});
    QVERIFY(keys.size() >= 4);
    for (const QSqlRecord& key : keys) {
        const QString name = ButtonDb::textField(key, "Buttonname").value();
        // Every key's slot 1 must hold a command.
        QVERIFY2(*ButtonDb::intField(key, "cmd11") != 0, qPrintable(name));
        for (int n = 1; n <= kSlotCount; ++n) {
            const int module = *ButtonDb::intField(key, QStringLiteral("cmd%1%2").arg(n).arg(1));
            // The list stops at the first empty slot, as runButtonCommands does.
            if (module == 0)
                break;
            const int command = *ButtonDb::intField(key, QStringLiteral("cmd%1%2").arg(n).arg(2));
            // Each command in the list uses module 16 with second byte 16 or 198.
            QCOMPARE(module, 16);
            QVERIFY2(command == 16 || command == 198, qPrintable(name));
        }
    }
}

// The seed of an English first start: the same buttons, commands and
// visibility, every caption in English (no Chinese left), the main buttons
// named as the English interface names the devices.
void TestDefaults::englishSeedDiffersOnlyInCaptions()
{
    const QString chinese = qEnvironmentVariable("EXE_DIR") + QStringLiteral("/Data/Sysdata.db");
    const QString english = qEnvironmentVariable("EXE_DIR") + QStringLiteral("/Data/Sysdata.en.db");
    QVERIFY2(QFile::exists(english), qPrintable(english));
    // Maps each CmdData row's first five columns, joined by commas, to its caption and all its
    // other columns joined the same way.
    const auto rowsOf = [](const QString& path) {
        QMap<QString, QPair<QString, QString>> rows; // key → (caption, the rest)
        {
            QSqlDatabase db =
                QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("seed"));
            db.setDatabaseName(path);
            if (db.open()) {
                QSqlQuery q(QStringLiteral("SELECT * FROM CmdData"), db);
                while (q.next()) {
                    const QSqlRecord r = q.record();
                    QStringList key;
                    QStringList rest;
                    // Buttonname is skipped by name wherever it sits; columns at positions 0 to 4
                    // form the key.
                    for (int i = 0; i < r.count(); ++i) {
                        if (r.fieldName(i) == QLatin1String("Buttonname"))
                            continue;
                        (i < 5 ? key : rest) << r.value(i).toString();
                    }
                    // Rows that share a key collapse into the last one read.
                    rows.insert(key.join(QLatin1Char(',')),
                                {r.value(QStringLiteral("Buttonname")).toString(),
                                 rest.join(QLatin1Char(','))});
                }
            }
        }
        QSqlDatabase::removeDatabase(QStringLiteral("seed"));
        return rows;
    };
    const auto zh = rowsOf(chinese);
    const auto en = rowsOf(english);
    QVERIFY(zh.size() > 1000);
    // QMap keys come sorted, so equal lists mean the two files hold the same set of keys.
    QCOMPARE(en.keys(), zh.keys());
    int translated = 0;
    for (auto it = zh.cbegin(); it != zh.cend(); ++it) {
        const auto& [enCaption, enRest] = en.value(it.key());
        // Every column other than the caption, commands and KeJian included, must match exactly.
        QCOMPARE(enRest, it.value().second);
        QVERIFY2(!enCaption.isEmpty(), qPrintable(it.key()));
        for (QChar c : enCaption)
            QVERIFY2(c.unicode() < 0x80, qPrintable(it.key() + QLatin1Char(' ') + enCaption));
        // Counts captions that actually differ; at least one must.
        translated += enCaption != it.value().first;
    }
    QVERIFY(translated > 0);
    // Model 9, analogue, with a TV tuner: the main buttons.
    QCOMPARE(en.value(QStringLiteral("9,0,1,0,1")).first, QStringLiteral("DVD"));
    QCOMPARE(en.value(QStringLiteral("9,0,2,0,1")).first, QStringLiteral("TV"));
    QCOMPARE(en.value(QStringLiteral("9,0,11,0,1")).first, QStringLiteral("Volume"));
}

QTEST_GUILESS_MAIN(TestDefaults)
#include "tst_defaults.moc"
