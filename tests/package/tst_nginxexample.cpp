// The reverse proxy example shipped for the campus pages passes `nginx -t`:
// its server blocks, with a certificate made for the test, inside a minimal
// main configuration of a temporary prefix.
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

namespace
{

// exitCode is -1 unless nginx or openssl ran to a normal exit.
struct Run {
    int exitCode = -1;
    QString output;
};

// Runs a tool with standard output and error merged, waiting at most 60 seconds; a run that does
// not finish is killed and reported with a fixed message.
Run run(const QString& program, const QStringList& args)
{
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, args);
    Run r;
    if (!process.waitForFinished(60000)) {
        process.kill();
        process.waitForFinished(5000);
        r.output = program + QStringLiteral(" did not finish");
        return r;
    }
    r.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    r.output = QString::fromUtf8(process.readAll());
    return r;
}

// Looks on PATH first and then in /usr/sbin, which is not always on a user's PATH; an empty result
// means nginx was not found.
QString nginxProgram()
{
    const QString found = QStandardPaths::findExecutable(QStringLiteral("nginx"));
    if (!found.isEmpty())
        return found;
    return QStandardPaths::findExecutable(QStringLiteral("nginx"), {QStringLiteral("/usr/sbin")});
}

// Fails when the file cannot be opened or not every byte is written.
bool writeText(const QString& path, const QByteArray& text)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(text) == text.size();
}

} // namespace

class TestNginxExample : public QObject
{
    Q_OBJECT
private slots:
    void exampleConfigurationPassesNginxTest()
    {
        const QString nginx = nginxProgram();
        QVERIFY2(!nginx.isEmpty(), "nginx is not installed: run scripts/setup");
        QFile example(QDir(qEnvironmentVariable("SOURCE_DIR"))
                          .filePath(QStringLiteral("packaging/nginx/dovra-campus.conf")));
        QVERIFY2(example.open(QIODevice::ReadOnly), qPrintable(example.fileName()));
        QByteArray site = example.readAll();

        QTemporaryDir dir;
        const QString cert = dir.filePath(QStringLiteral("site.pem"));
        const QString key = dir.filePath(QStringLiteral("site.key"));
        // -nodes leaves the key unencrypted so nginx -t can load it without a passphrase; one day
        // is enough for a certificate that only lives for this test.
        const Run made =
            run(QStringLiteral("openssl"),
                {QStringLiteral("req"), QStringLiteral("-x509"), QStringLiteral("-newkey"),
                 QStringLiteral("rsa:2048"), QStringLiteral("-nodes"), QStringLiteral("-days"),
                 QStringLiteral("1"), QStringLiteral("-subj"),
                 QStringLiteral("/CN=classrooms.example.edu"), QStringLiteral("-keyout"), key,
                 QStringLiteral("-out"), cert});
        QVERIFY2(made.exitCode == 0, qPrintable(made.output));
        // The certificate path must be found before it is replaced, so an example that names
        // another path fails here instead of nginx failing on a missing file.
        QVERIFY(site.contains("/etc/ssl/certs/classrooms.example.edu.pem"));
        site.replace("/etc/ssl/certs/classrooms.example.edu.pem", cert.toUtf8());
        site.replace("/etc/ssl/private/classrooms.example.edu.key", key.toUtf8());
        QVERIFY(writeText(dir.filePath(QStringLiteral("site.conf")), site));
        // Ports above 1024 would need edits of the example; nginx -t binds nothing.
        const QByteArray main = "pid " + dir.filePath(QStringLiteral("nginx.pid")).toUtf8() +
                                ";\nerror_log " + dir.filePath(QStringLiteral("error.log")).toUtf8() +
                                ";\nevents {}\nhttp {\n  access_log off;\n  include " +
                                dir.filePath(QStringLiteral("site.conf")).toUtf8() + ";\n}\n";
        QVERIFY(writeText(dir.filePath(QStringLiteral("nginx.conf")), main));

        // -p makes the temporary folder nginx's prefix and -c names the main configuration written
        // above.
        const Run tested = run(nginx, {QStringLiteral("-t"), QStringLiteral("-p"), dir.path(),
                                       QStringLiteral("-c"),
                                       dir.filePath(QStringLiteral("nginx.conf"))});
        QVERIFY2(tested.exitCode == 0, qPrintable(tested.output));
        // Both the exit code and nginx's success line must be there.
        QVERIFY2(tested.output.contains(QStringLiteral("test is successful")),
                 qPrintable(tested.output));
    }
};

QTEST_GUILESS_MAIN(TestNginxExample)
#include "tst_nginxexample.moc"
