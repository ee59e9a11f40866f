#pragma once

// Seeding a CmdData database for tests: the shipped schema and rows of the
// test's own.

#include <QList>
#include <QString>

class QSqlDatabase;

namespace testsupport
{

struct CmdSlot {
    int module, command, parameter, delay;
};

// Creates CmdData from data/db/schema.sql (found through SOURCE_DIR); without
// `keyIndex` the unique index on the button key is left out.
void createCmdDataSchema(QSqlDatabase& db, bool keyIndex = true);

// Inserts one CmdData row; slots 1..n are filled from `cmdSlots`, the rest stay empty.
void insertCmdRow(QSqlDatabase& db, int conxh, int zhu, int id, int shuma, int tv,
                  const QString& name, int kejian, const QList<CmdSlot>& cmdSlots = {});

} // namespace testsupport
