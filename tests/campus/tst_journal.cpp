/*
 * Checks how campus events become journal lines: the priority each kind and change of event gets,
 * the key-value fields writeEvent adds, the field names isJournalFieldName accepts, and how
 * prefixedLines turns text into lines for standard error. RecordingJournal captures what
 * writeEvent sends, so the tests can compare whole lines. standardErrorOutput drives a real
 * SystemJournal aimed at standard error and reads back the bytes it wrote.
 */
#include "campus/service/journal.h"

#include <QFile>
#include <QTemporaryFile>
#include <QtTest>

using campus::Event;
using campus::EventChange;
using campus::EventKind;
using campus::JournalFields;
using campus::JournalLine;
using campus::JournalPriority;
using campus::RecordingJournal;
using campus::SystemJournal;

// Registering the three enums as metatypes lets QTest::addColumn and QFETCH carry them in data
// rows.
Q_DECLARE_METATYPE(campus::EventKind)
Q_DECLARE_METATYPE(campus::EventChange)
Q_DECLARE_METATYPE(campus::JournalPriority)

namespace
{
// A fixed UTC instant for the events built below; none of the compared output includes it.
const QDateTime kAt(QDate(2026, 6, 1), QTime(8, 0), QTimeZone::utc());

// What a SystemJournal without the journal wrote to its standard error, here
// a temporary file.
QByteArray standardErrorOutput(JournalPriority priority, const QString& text,
                               const JournalFields& fields = {})
{
    QTemporaryFile out;
    if (!out.open())
        qFatal("no temporary file");
    // The journal is given the temporary file's descriptor as its standard error, so whatever it
    // writes lands in that file rather than in the test's own stream.
    SystemJournal journal(QStringLiteral("dovra-campus"), campus::JournalOutput::StandardError,
                          out.handle());
    journal.write(priority, text, fields);
    // A second QFile opened by name reads from the start of the file, whatever position the
    // journal's writes left on the shared descriptor.
    QFile written(out.fileName());
    if (!written.open(QIODevice::ReadOnly))
        qFatal("cannot read back the temporary file");
    return written.readAll();
}
} // namespace

// The journal's lines: the priority of each event, the fields that go with it,
// and standard error with the "<N>" prefix when no journal listens.
class TestJournal : public QObject
{
    Q_OBJECT
private slots:
    void priorityOfEachEvent_data()
    {
        QTest::addColumn<EventKind>("kind");
        QTest::addColumn<EventChange>("change");
        QTest::addColumn<JournalPriority>("priority");
        const auto row = [](const char* name, EventKind kind, EventChange change,
                            JournalPriority priority) {
            QTest::newRow(name) << kind << change << priority;
        };
        using K = EventKind;
        using C = EventChange;
        using P = JournalPriority;
        // Opened Offline and LampLimit are the only Warning rows. The other opened kinds and the
        // OfflineGroup notice are Notice, and every Closed, Acknowledged and other Noticed row is
        // Info.
        row("offline opened", K::Offline, C::Opened, P::Warning);
        row("lamp limit opened", K::LampLimit, C::Opened, P::Warning);
        row("lamp warn opened", K::LampWarn, C::Opened, P::Notice);
        row("firmware changed opened", K::FirmwareChanged, C::Opened, P::Notice);
        row("model changed opened", K::ModelChanged, C::Opened, P::Notice);
        row("no backup opened", K::NoBackup, C::Opened, P::Notice);
        row("backup failed opened", K::BackupFailed, C::Opened, P::Notice);
        row("offline group", K::OfflineGroup, C::Noticed, P::Notice);
        row("offline closed", K::Offline, C::Closed, P::Info);
        row("lamp limit closed", K::LampLimit, C::Closed, P::Info);
        row("lamp limit acknowledged", K::LampLimit, C::Acknowledged, P::Info);
        row("firmware acknowledged", K::FirmwareChanged, C::Acknowledged, P::Info);
        row("back noticed", K::Back, C::Noticed, P::Info);
        row("lamp replaced noticed", K::LampReplaced, C::Noticed, P::Info);
    }

    void priorityOfEachEvent()
    {
        QFETCH(EventKind, kind);
        QFETCH(EventChange, change);
        // QTEST compares eventPriority's result with this row's "priority" column.
        QTEST(campus::eventPriority(kind, change), "priority");
    }

    void roomEventCarriesItsFields()
    {
        RecordingJournal journal;
        const Event offline{EventChange::Opened, EventKind::Offline, QStringLiteral("r17"),
                            QStringLiteral("A101 is offline"), kAt};
        // The room name comes from the third argument and becomes DOVRA_ROOM, while the event's
        // own room id "r17" becomes DOVRA_ROOM_ID. Kind and change are written as lower-case
        // words, and the event's text is the message.
        campus::writeEvent(journal, offline, QStringLiteral("A101"));
        const JournalFields fields = {{"DOVRA_EVENT", "offline"},
                                      {"DOVRA_CHANGE", "opened"},
                                      {"DOVRA_ROOM", "A101"},
                                      {"DOVRA_ROOM_ID", "r17"}};
        QCOMPARE(journal.lines(),
                 (QList<JournalLine>{{JournalPriority::Warning, "A101 is offline", fields}}));
    }

    void groupAlertNamesNoRoom()
    {
        RecordingJournal journal;
        const Event group{EventChange::Noticed, EventKind::OfflineGroup, QString(),
                          QStringLiteral("6 rooms went offline: A101, A102, A103, A104, A105, "
                                         "A106"),
                          kAt};
        // With an empty room id and an empty room name, neither DOVRA_ROOM nor DOVRA_ROOM_ID
        // appears. The two-word kind OfflineGroup is written with a hyphen, as "offline-group".
        campus::writeEvent(journal, group, QString());
        const JournalFields fields = {{"DOVRA_EVENT", "offline-group"},
                                      {"DOVRA_CHANGE", "noticed"}};
        QCOMPARE(journal.lines(),
                 (QList<JournalLine>{{JournalPriority::Notice, group.text, fields}}));
    }

    void fieldNames_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("valid");
        // Accepted names use upper-case letters, digits and underscores, start with neither an
        // underscore nor a digit, and have at most 64 characters; the 64 and 65 rows pin that
        // limit exactly.
        QTest::newRow("room") << "DOVRA_ROOM" << true;
        QTest::newRow("digits after the first") << "X1_2" << true;
        QTest::newRow("64 characters") << QString(64, 'A') << true;
        QTest::newRow("65 characters") << QString(65, 'A') << false;
        QTest::newRow("lower case") << "dovra_room" << false;
        QTest::newRow("leading underscore (trusted fields)") << "_PID" << false;
        QTest::newRow("leading digit") << "1ROOM" << false;
        QTest::newRow("equals sign") << "ROOM=X" << false;
        QTest::newRow("empty") << "" << false;
    }

    void fieldNames()
    {
        QFETCH(QString, name);
        QTEST(campus::isJournalFieldName(name), "valid");
    }

    void prefixedLines_data()
    {
        QTest::addColumn<JournalPriority>("priority");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QByteArray>("lines");
        // The number in angle brackets is the priority's level; in these rows Err is 3, Warning 4,
        // Notice 5 and Info 6.
        QTest::newRow("one line") << JournalPriority::Warning << "A101 is offline"
                                  << QByteArray("<4>A101 is offline\n");
        // Each line of a multi-line text gets its own prefix and newline, so two lines of text
        // give two prefixed lines.
        QTest::newRow("every line prefixed") << JournalPriority::Err << "database locked\nretrying"
                                             << QByteArray("<3>database locked\n<3>retrying\n");
        QTest::newRow("Chinese in UTF-8")
            << JournalPriority::Info << "教室 A101 恢复" << QString("<6>教室 A101 恢复\n").toUtf8();
        // Empty text still yields one line holding only the prefix and a newline.
        QTest::newRow("empty text") << JournalPriority::Notice << "" << QByteArray("<5>\n");
    }

    void prefixedLines()
    {
        QFETCH(JournalPriority, priority);
        QFETCH(QString, text);
        QTEST(campus::prefixedLines(priority, text), "lines");
    }

    void withoutJournalWritesPrefixedLines()
    {
        // The field passed here does not appear in the output: without the journal, only the
        // prefixed text lines are written.
        const QByteArray out = standardErrorOutput(
            JournalPriority::Warning, "A101 is offline\nsince 08:00", {{"DOVRA_ROOM", "A101"}});
        QCOMPARE(out, QByteArray("<4>A101 is offline\n<4>since 08:00\n"));
    }
};

// Builds main on QCoreApplication, as these tests need no GUI.
QTEST_GUILESS_MAIN(TestJournal)
#include "tst_journal.moc"
