/*
 * Exercises the INI reader and writer against real files in a temporary folder, and once against
 * bytes held in memory. Sections and keys match without regard to case, the first of repeated
 * names wins, and a missing or empty value gives the caller's default. Writes keep comments, order
 * and unknown keys, and write GBK with CRLF unless the file begins with a UTF-8 BOM. A write is
 * refused, leaving the bytes on disk untouched, when the file cannot be read or its bytes would
 * not come back the same. init runs before every slot, so each one starts with no Info.ini.
 */
#include "platform/inifile.h"

#include <QTemporaryDir>
#include <QTextCodec>
#include <QtTest>
#include <unistd.h>

#include <csignal>
#include <sys/resource.h>

using platform::IniFile;

namespace
{

// A failed open is recorded as a failure, but QVERIFY then returns only from this helper, so the
// calling slot carries on with no file written.
void writeRaw(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// A missing or unreadable file gives empty bytes rather than a failure.
QByteArray readRaw(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return f.readAll();
}

// Gives the bytes the writer is expected to produce for Chinese text in a file without a BOM.
QByteArray gbk(const QString& text)
{
    return QTextCodec::codecForName("GBK")->fromUnicode(text);
}

} // namespace

class TestIni : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void readsWithoutRegardToCase();
    void missingKeysGiveTheDefault();
    void integerReadsTakeTheLeadingNumber_data();
    void integerReadsTakeTheLeadingNumber();
    void chineseTextRoundTripsAsGbkWithCrlf();
    void writeKeepsCommentsOrderAndUnknownKeys();
    void writeIsSeenByASecondReader();
    void utf8FileWithBomStaysUtf8();
    void failedWriteLeavesTheOldFileIntact();
    void garbageFileReadsAsDefaults();
    void writesOnlyWhatReadsBackUnchanged_data();
    void writesOnlyWhatReadsBackUnchanged();
    void unreadableFileIsNeverReplaced();
    void repeatedSectionsAndKeysReadTheFirst();
    void readsFollowEveryKindOfWrite();
    void oddKeysReadAsAFreshReaderReadsThem_data();
    void oddKeysReadAsAFreshReaderReadsThem();
    void bytesInMemoryReadAndWriteAsTheFileWould();

private:
    // One folder serves every slot; init only clears Info.ini inside it.
    QTemporaryDir m_dir;
    QString m_path;
};

void TestIni::init()
{
    QVERIFY(m_dir.isValid());
    // Removing the file ensures that no slot sees what an earlier slot wrote.
    m_path = m_dir.filePath(QStringLiteral("Info.ini"));
    QFile::remove(m_path);
}

void TestIni::readsWithoutRegardToCase()
{
    // [option] repeats [Option] up to case, so its com=9 is never read. The blanks around 3 and
    // the quotes around Hall 1 are dropped on reading.
    writeRaw(m_path, "[Option]\r\nCOM = 3 \r\nTitle=\"Hall 1\"\r\n[option]\r\ncom=9\r\n");
    const IniFile ini(m_path);
    QCOMPARE(ini.readInteger(QStringLiteral("OPTION"), QStringLiteral("com"), 0), 3);
    QCOMPARE(ini.readString(QStringLiteral("option"), QStringLiteral("TITLE")),
             QStringLiteral("Hall 1"));
    QVERIFY(ini.valueExists(QStringLiteral("OpTiOn"), QStringLiteral("Com")));
}

void TestIni::missingKeysGiveTheDefault()
{
    // A file that does not exist reads as empty: every lookup gives its default.
    const IniFile absent(m_dir.filePath(QStringLiteral("none.ini")));
    QCOMPARE(absent.readString(QStringLiteral("Option"), QStringLiteral("Title"),
                               QStringLiteral("多媒体控制系统")),
             QStringLiteral("多媒体控制系统"));
    QCOMPARE(absent.readInteger(QStringLiteral("Option"), QStringLiteral("BaudRate"), 2400), 2400);
    // An empty value counts as missing: COM= gives the default 7, not 0.
    writeRaw(m_path, "[Option]\r\nCOM=\r\n");
    const IniFile ini(m_path);
    QCOMPARE(ini.readInteger(QStringLiteral("Option"), QStringLiteral("COM"), 7), 7);
    QCOMPARE(ini.readInteger(QStringLiteral("Video"), QStringLiteral("dev"), 0), 0);
}

void TestIni::integerReadsTakeTheLeadingNumber_data()
{
    QTest::addColumn<QByteArray>("value");
    QTest::addColumn<int>("expected");
    QTest::newRow("plain") << QByteArray("12") << 12;
    QTest::newRow("trailing text") << QByteArray("12abc") << 12;
    QTest::newRow("negative") << QByteArray("-5") << -5;
    // Hex is taken after either a 0x or a $ prefix. A value past the int range reads as
    // 2147483647, and text with no leading digits gives the default -99.
    QTest::newRow("hex 0x") << QByteArray("0x1F") << 31;
    QTest::newRow("hex dollar") << QByteArray("$10") << 16;
    QTest::newRow("no number") << QByteArray("abc") << -99;
    QTest::newRow("huge clamps") << QByteArray("99999999999999") << 2147483647;
}

void TestIni::integerReadsTakeTheLeadingNumber()
{
    QFETCH(QByteArray, value);
    QFETCH(int, expected);
    writeRaw(m_path, "[A]\r\nk=" + value + "\r\n");
    const IniFile ini(m_path);
    QCOMPARE(ini.readInteger(QStringLiteral("A"), QStringLiteral("k"), -99), expected);
}

void TestIni::chineseTextRoundTripsAsGbkWithCrlf()
{
    IniFile ini(m_path);
    QVERIFY(ini.writeString(QStringLiteral("Option"), QStringLiteral("Title"),
                            QStringLiteral("物理系 多媒体教室")));
    QVERIFY(ini.writeInteger(QStringLiteral("Option"), QStringLiteral("COM"), 2));
    const QByteArray raw = readRaw(m_path);
    // A file that did not exist is written as GBK with CRLF. The section header comes first, and
    // each new key follows the last one written.
    QCOMPARE(raw, QByteArray("[Option]\r\nTitle=") + gbk(QStringLiteral("物理系 多媒体教室")) +
                      "\r\nCOM=2\r\n");
    const IniFile again(m_path);
    QCOMPARE(again.readString(QStringLiteral("Option"), QStringLiteral("Title")),
             QStringLiteral("物理系 多媒体教室"));
}

void TestIni::writeKeepsCommentsOrderAndUnknownKeys()
{
    writeRaw(m_path,
             "; installer notes\r\n[Option]\r\nTitle=A\r\nExtra=keep\r\n\r\n[Video]\r\ndev=1\r\n");
    IniFile ini(m_path);
    // title matches Title without regard to case, and the line keeps its spelling Title. A new key
    // in Option goes after Extra, before the section's blank line. The new Control section follows
    // a blank line added at the end.
    QVERIFY(
        ini.writeString(QStringLiteral("option"), QStringLiteral("title"), QStringLiteral("B")));
    QVERIFY(ini.writeInteger(QStringLiteral("Option"), QStringLiteral("COM"), 1));
    QVERIFY(ini.writeInteger(QStringLiteral("Control"), QStringLiteral("ConXH"), 9));
    QCOMPARE(readRaw(m_path),
             QByteArray("; installer notes\r\n[Option]\r\nTitle=B\r\nExtra=keep\r\nCOM=1\r\n\r\n"
                        "[Video]\r\ndev=1\r\n\r\n[Control]\r\nConXH=9\r\n"));
}

void TestIni::writeIsSeenByASecondReader()
{
    IniFile writer(m_path);
    // reader is made before any write, yet every read sees the latest value, so its reads are not
    // fixed at construction.
    const IniFile reader(m_path);
    QCOMPARE(reader.readInteger(QStringLiteral("Option"), QStringLiteral("COM"), 0), 0);
    for (int i = 1; i <= 5; ++i) {
        QVERIFY(writer.writeInteger(QStringLiteral("Option"), QStringLiteral("COM"), i));
        QCOMPARE(reader.readInteger(QStringLiteral("Option"), QStringLiteral("COM"), 0), i);
    }
}

void TestIni::utf8FileWithBomStaysUtf8()
{
    // The BOM survives the write, and new text goes out as UTF-8 rather than GBK.
    writeRaw(m_path, "\xEF\xBB\xBF[Option]\r\nTitle=" + QStringLiteral("教室").toUtf8() + "\r\n");
    IniFile ini(m_path);
    QCOMPARE(ini.readString(QStringLiteral("Option"), QStringLiteral("Title")),
             QStringLiteral("教室"));
    QVERIFY(ini.writeString(QStringLiteral("Option"), QStringLiteral("Logotitle"),
                            QStringLiteral("中控")));
    const QByteArray raw = readRaw(m_path);
    QVERIFY(raw.startsWith("\xEF\xBB\xBF"));
    QVERIFY(raw.contains(QStringLiteral("中控").toUtf8()));
}

void TestIni::failedWriteLeavesTheOldFileIntact()
{
    const QByteArray old = "[Option]\r\nCOM=1\r\n";
    writeRaw(m_path, old);
    IniFile ini(m_path);
    // A file-size limit makes the write fail part-way, as a full disk would.
    std::signal(SIGXFSZ, SIG_IGN);
    rlimit saved{};
    getrlimit(RLIMIT_FSIZE, &saved);
    rlimit tight = saved;
    tight.rlim_cur = 64;
    QCOMPARE(setrlimit(RLIMIT_FSIZE, &tight), 0);
    const bool written = ini.writeString(QStringLiteral("Option"), QStringLiteral("Title"),
                                         QString(500, QLatin1Char('x')));
    // The limit is restored before any check, since a failed QVERIFY returns at once and would
    // leave it in force for every later slot.
    setrlimit(RLIMIT_FSIZE, &saved);
    // The failed write changes neither the file nor the writer's own view: COM still reads 1, and
    // Title still gives the default.
    QVERIFY(!written);
    QCOMPARE(readRaw(m_path), old);
    QCOMPARE(ini.readInteger(QStringLiteral("Option"), QStringLiteral("COM"), 0), 1);
    QCOMPARE(
        ini.readString(QStringLiteral("Option"), QStringLiteral("Title"), QStringLiteral("none")),
        QStringLiteral("none"));
}

void TestIni::garbageFileReadsAsDefaults()
{
    QByteArray junk;
    for (int i = 0; i < 200000; ++i)
        junk.append(static_cast<char>((i * 7919) & 0xFF));
    junk.append(QByteArray(100000, 'a')); // one huge line
    writeRaw(m_path, junk);
    IniFile ini(m_path);
    QCOMPARE(ini.readInteger(QStringLiteral("Option"), QStringLiteral("COM"), 0), 0);
    // Written back, the junk would come out changed: the file is kept instead.
    QVERIFY(!ini.writeInteger(QStringLiteral("Option"), QStringLiteral("COM"), 4));
    QCOMPARE(readRaw(m_path), junk);
    QCOMPARE(ini.readInteger(QStringLiteral("Option"), QStringLiteral("COM"), 0), 0);
}

void TestIni::writesOnlyWhatReadsBackUnchanged_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<bool>("writable");
    // A GBK byte pair that round-trips unchanged. The stray-byte row appends a lone lead byte
    // right before CRLF.
    const QByteArray gbk = "[Option]\r\nTitle=\xc8\xfd\xc2\xa5\r\n";
    QTest::newRow("GBK text") << gbk << true;
    // A file with LF-only lines is still writable, but the new line is written with CRLF, as the
    // check below shows.
    QTest::newRow("LF lines") << QByteArray("[Option]\nTitle=a\n") << true;
    QTest::newRow("UTF-8 with BOM")
        << QByteArray("\xef\xbb\xbf[Option]\r\nTitle=\xe4\xb8\x89\r\n") << true;
    QTest::newRow("stray byte in GBK text") << gbk + "Note=\xc8\r\n" << false;
    // Without a BOM, these three UTF-8 bytes do not come back unchanged through the file's
    // encoding, so the write is refused.
    QTest::newRow("UTF-8 without BOM, odd length")
        << QByteArray("[Option]\r\nTitle=\xe4\xb8\x89\r\n") << false;
    // The length is given because the bytes hold NULs, which would end a plain C string early.
    QTest::newRow("UTF-16") << QByteArray("\xff\xfe[\0O\0]\0", 8) << false;
    QTest::newRow("bad UTF-8 after a BOM")
        << QByteArray("\xef\xbb\xbf[Option]\r\nT=\xff\r\n") << false;
}

// A write never changes what it does not mean to change: a file whose bytes
// do not come back unchanged through its encoding is left alone.
void TestIni::writesOnlyWhatReadsBackUnchanged()
{
    QFETCH(QByteArray, file);
    QFETCH(bool, writable);
    writeRaw(m_path, file);
    IniFile ini(m_path);
    // The write's result must match the row. A refused write returns false, and the bytes on disk
    // stay exactly as written.
    QCOMPARE(ini.writeInteger(QStringLiteral("Option"), QStringLiteral("COM"), 4), writable);
    if (writable) {
        QCOMPARE(ini.readInteger(QStringLiteral("Option"), QStringLiteral("COM"), 0), 4);
        QVERIFY(readRaw(m_path).contains("COM=4\r\n"));
    } else {
        QCOMPARE(readRaw(m_path), file);
    }
}

void TestIni::unreadableFileIsNeverReplaced()
{
    // Root can read the file whatever its permissions, so the slot would prove nothing there.
    if (::geteuid() == 0)
        QSKIP("running as root: an unreadable file is readable to root");
    writeRaw(m_path, "[Option]\r\nCOM=1\r\n");
    // Write-only permission makes the file unreadable even to its owner. The write must fail, not
    // replace the file with one holding only COM=4.
    QVERIFY(QFile::setPermissions(m_path, QFileDevice::WriteOwner));
    IniFile ini(m_path);
    QVERIFY(!ini.writeInteger(QStringLiteral("Option"), QStringLiteral("COM"), 4));
    // Read permission comes back first, or readRaw would return empty bytes.
    QVERIFY(QFile::setPermissions(m_path, QFileDevice::ReadOwner | QFileDevice::WriteOwner));
    QCOMPARE(readRaw(m_path), QByteArray("[Option]\r\nCOM=1\r\n"));
}

// Only the first section of a name is read, and in it the first key of a name.
void TestIni::repeatedSectionsAndKeysReadTheFirst()
{
    // A holds x and X, which match by case, and [a] repeats A. Reads stop at the first A section
    // and its first x, so x gives 1 and z is not found. readSection and readSections still list
    // every name as written.
    writeRaw(m_path, "[A]\r\nx=1\r\nX=2\r\n[B]\r\ny=1\r\n[a]\r\nx=9\r\nz=3\r\n");
    const IniFile ini(m_path);
    QCOMPARE(ini.readInteger(QStringLiteral("a"), QStringLiteral("x"), 0), 1);
    QCOMPARE(ini.readInteger(QStringLiteral("A"), QStringLiteral("z"), -1), -1);
    QVERIFY(!ini.valueExists(QStringLiteral("A"), QStringLiteral("z")));
    QCOMPARE(ini.readSection(QStringLiteral("A")), (QStringList{"x", "X"}));
    QCOMPARE(ini.readSections(), (QStringList{"A", "B", "a"}));
}

// Inserting, replacing and deleting lines moves the keys after them: every
// read after a write finds the key where the write left it.
void TestIni::readsFollowEveryKindOfWrite()
{
    writeRaw(m_path, "; head\r\n[A]\r\nx=1\r\nx=2\r\n[B]\r\ny=1\r\n\r\n[a]\r\nz=3\r\n"
                     "[C]\r\nw=1\r\n");
    IniFile ini(m_path);
    auto read = [&ini](const char* section, const char* key) {
        return ini.readString(QString::fromLatin1(section), QString::fromLatin1(key),
                              QStringLiteral("-"));
    };
    // n is added to [B] after y=1, which moves [a] and [C] down one line; C's w must still read 1
    // afterwards.
    QVERIFY(ini.writeString(QStringLiteral("b"), QStringLiteral("n"), QStringLiteral("5")));
    QCOMPARE(read("B", "n"), QStringLiteral("5"));
    QCOMPARE(read("C", "w"), QStringLiteral("1"));
    // X matches the first x, which becomes x=7; the second line, x=2, stays.
    QVERIFY(ini.writeString(QStringLiteral("A"), QStringLiteral("X"), QStringLiteral("7")));
    QCOMPARE(read("A", "x"), QStringLiteral("7"));
    // a resolves to the first section, A, which has no z. So z=4 is added after x=2 while [a]'s
    // z=3 is left alone, and A's z now reads 4.
    QVERIFY(ini.writeString(QStringLiteral("a"), QStringLiteral("z"), QStringLiteral("4")));
    QCOMPARE(read("A", "z"), QStringLiteral("4"));
    QCOMPARE(read("B", "y"), QStringLiteral("1"));
    // Deleting y leaves n as the only key in B; n must still be found after the line is removed.
    QVERIFY(ini.deleteKey(QStringLiteral("B"), QStringLiteral("y")));
    QCOMPARE(read("B", "y"), QStringLiteral("-"));
    QCOMPARE(read("B", "n"), QStringLiteral("5"));
    QCOMPARE(read("C", "w"), QStringLiteral("1"));
    // Erasing B drops its header, its key and the blank line after it, as the final bytes show.
    QVERIFY(ini.eraseSection(QStringLiteral("B")));
    QCOMPARE(read("B", "n"), QStringLiteral("-"));
    QCOMPARE(read("C", "w"), QStringLiteral("1"));
    // D is new, so a blank line and [D] are added at the end; the reads of d and V show it matches
    // by case.
    QVERIFY(ini.writeString(QStringLiteral("D"), QStringLiteral("v"), QStringLiteral("8")));
    QCOMPARE(read("d", "V"), QStringLiteral("8"));
    QCOMPARE(ini.readSections(), (QStringList{"A", "a", "C", "D"}));
    QCOMPARE(readRaw(m_path), QByteArray("; head\r\n[A]\r\nx=7\r\nx=2\r\nz=4\r\n[a]\r\nz=3\r\n"
                                         "[C]\r\nw=1\r\n\r\n[D]\r\nv=8\r\n"));
    // A second reader of the file sees the same.
    const IniFile again(m_path);
    QCOMPARE(again.readString(QStringLiteral("A"), QStringLiteral("z")), QStringLiteral("4"));
    QCOMPARE(again.readString(QStringLiteral("C"), QStringLiteral("w")), QStringLiteral("1"));
}

void TestIni::oddKeysReadAsAFreshReaderReadsThem_data()
{
    QTest::addColumn<QString>("key");
    // Each key could be mistaken for something else in a file: padding, a separator, a header, a
    // comment or nothing at all. The test fixes no meaning for them and asks only that both
    // readers agree.
    QTest::newRow("spaces around") << " n ";
    QTest::newRow("an equals sign") << "a=b";
    QTest::newRow("a header") << "[x]";
    QTest::newRow("a comment") << ";c";
    QTest::newRow("empty") << "";
    QTest::newRow("Chinese") << "卡号";
}

// The writer's own reads after writing a key of any spelling agree with what
// another reader makes of the file.
void TestIni::oddKeysReadAsAFreshReaderReadsThem()
{
    QFETCH(QString, key);
    writeRaw(m_path, "[A]\r\nk=1\r\n\r\n[B]\r\nm=2\r\n");
    IniFile ini(m_path);
    QVERIFY(ini.writeString(QStringLiteral("A"), key, QStringLiteral("5")));
    const IniFile fresh(m_path);
    QCOMPARE(ini.readSections(), fresh.readSections());
    // The probes include the key, its trimmed form, a (which a=b could yield) and the keys already
    // in A and B.
    const QStringList probes{key, key.trimmed(), QStringLiteral("a"), QStringLiteral("k"),
                             QStringLiteral("m")};
    // A and B are added in case a key line turned into or hid a section in the fresh parse.
    for (const QString& section : fresh.readSections() + QStringList{"A", "B"}) {
        QCOMPARE(ini.readSection(section), fresh.readSection(section));
        for (const QString& probe : probes)
            QCOMPARE(ini.readString(section, probe, QStringLiteral("-")),
                     fresh.readString(section, probe, QStringLiteral("-")));
    }
    // Whatever the key's spelling, B's m=2 still reads 2 after the write.
    QCOMPARE(ini.readInteger(QStringLiteral("B"), QStringLiteral("m"), 0), 2);
}

// The same bytes in memory and on disk: the same reads, and after the same
// writes the memory holds what the file holds; the disk is never touched.
void TestIni::bytesInMemoryReadAndWriteAsTheFileWould()
{
    // The three inputs are GBK text after a comment, a BOM with LF lines and a quoted value, and
    // no bytes at all.
    for (const QByteArray& raw :
         {QByteArray("; notes\r\n[Option]\r\nTitle=") + gbk(QStringLiteral("教室")) +
              "\r\nCOM=2\r\n\r\n[Video]\r\ndev=1\r\n",
          QByteArray("\xEF\xBB\xBF[option]\nTitle=\"x\"\n"), QByteArray()}) {
        writeRaw(m_path, raw);
        IniFile file(m_path);
        // fromBytes parses the same bytes with no path behind them.
        IniFile memory = IniFile::fromBytes(raw);
        QCOMPARE(memory.readSections(), file.readSections());
        QCOMPARE(memory.readString(QStringLiteral("OPTION"), QStringLiteral("title")),
                 file.readString(QStringLiteral("OPTION"), QStringLiteral("title")));
        // Both objects get the same four writes, including a delete and an erase that must succeed
        // on each input, empty bytes too.
        for (IniFile* ini : {&file, &memory}) {
            QVERIFY(ini->writeInteger(QStringLiteral("Option"), QStringLiteral("COM"), 3));
            QVERIFY(ini->writeString(QStringLiteral("Control"), QStringLiteral("ConXH"),
                                     QStringLiteral("9")));
            QVERIFY(ini->deleteKey(QStringLiteral("Option"), QStringLiteral("Title")));
            QVERIFY(ini->eraseSection(QStringLiteral("Video")));
        }
        // Only file writes Info.ini, so memory's bytes matching the disk show that the same writes
        // produce the same bytes without touching the disk.
        QCOMPARE(memory.toBytes(), readRaw(m_path));
        QCOMPARE(file.toBytes(), readRaw(m_path));
        // An object built from bytes keeps an empty path even after writing.
        QVERIFY(memory.path().isEmpty());
    }
}

QTEST_GUILESS_MAIN(TestIni)
#include "tst_ini.moc"
