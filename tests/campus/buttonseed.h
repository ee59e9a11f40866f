#pragma once

// A small button database for model 9 (no digital edition), with and without
// a TV tuner: pages on show and hidden, buttons with and without commands or
// captions, the video monitor page and the TV page's window buttons.

#include "cmddbseed.h"

#include <QAtomicInt>
#include <QDir>
#include <QSqlDatabase>

namespace webseed
{

using testsupport::CmdSlot;

constexpr int kModel = 9;

inline void addRows(QSqlDatabase& db, int tv)
{
    auto add = [&db, tv](int page, int id, const QString& name, int shown,
                         const QList<CmdSlot>& cmds) {
        testsupport::insertCmdRow(db, kModel, page, id, 0, tv, name, shown, cmds);
    };
    add(0, 1, "影碟机", 1, {{17, 48, 0, 100}, {18, 50, 0, 100}});
    add(0, 2, tv ? "电视" : "录像机", 1, {{17, 48, 1, 0}});
    add(0, 3, "展示台", 0, {{17, 48, 2, 0}});
    add(0, 8, "投影机", 1, {});
    add(0, 9, "环境", 1, {});
    add(0, 10, "视频监视", 1, {{17, 48, 9, 0}});
    add(1, 21, "", 1, {{16, 1, 1, 0}});
    add(1, 30, " ", 1, {{16, 1, 0, 0}});
    add(1, 31, "", 1, {{16, 1, 10, 0}});
    add(1, 33, " 电源 ", 1, {{16, 16, 54, 150}, {16, 16, 55, 0}});
    add(1, 35, "播放", 0, {{16, 16, 56, 0}});
    add(1, 36, "暂停", 1, {});
    add(2, 34, "自动搜台", 1, {{16, 16, 60, 0}});
    add(2, 39, "频道加", 1, {{16, 16, 8, 100}});
    add(2, 41, "选台", 1, {{16, 16, 61, 0}});
    add(8, 33, "开投影", 1, {{16, 2, 1, 0}});
    add(9, 33, "灯光", 0, {{16, 3, 1, 0}});
    add(10, 39, "打开监视", 1, {{16, 4, 1, 0}});
}

// Makes <folder>/Data/Sysdata.db with the rows for both tuner settings.
inline void writeButtonDb(const QString& folder)
{
    static QAtomicInt counter;
    const QString connection = QStringLiteral("webseed-%1").arg(counter.fetchAndAddRelaxed(1));
    QDir(folder).mkpath(QStringLiteral("Data"));
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connection);
        db.setDatabaseName(folder + QStringLiteral("/Data/Sysdata.db"));
        if (!db.open())
            qFatal("cannot create the button database");
        testsupport::createCmdDataSchema(db);
        addRows(db, 0);
        addRows(db, 1);
        db.close();
    }
    QSqlDatabase::removeDatabase(connection);
}

} // namespace webseed
