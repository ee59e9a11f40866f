#pragma once

#include <QProcess>

namespace testsupport
{

// The pid of a child process that has ended and been reaped: no process has
// it now (until the system gives it out again, long after a test).
inline qint64 endedProcessId()
{
    QProcess p;
    p.start(QStringLiteral("true"), QStringList{});
    if (!p.waitForStarted())
        return 0;
    const qint64 pid = p.processId();
    p.waitForFinished();
    return pid;
}

} // namespace testsupport
