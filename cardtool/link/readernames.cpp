/*
 * Holds the line monitor's table of names for reader module 6, looked up by module and code.
 * Request entries pair a label for the outgoing command with one for its answer. Answer-only codes
 * have no request label. The strings are only marked for the "LineMonitor" translation context
 * here, and are translated where they are used.
 */
#include "cardtool/link/readernames.h"

#include "cardtool/link/readercommands.h"

#include <QtGlobal>

namespace cardtool::reader
{

namespace
{

using platform::linemonitor::CommandName;

// Every code appears once, because the answer codes (0, 3, 9 and 0xE0 and above) never match a
// command code. Labels containing %1 take a value from the frame. Only the three item reads, whose
// requests carry a two-byte index, give a fifth value, 2.
const CommandName kNames[] = {
    {kModule, Initialise, QT_TRANSLATE_NOOP("LineMonitor", "初始化读卡器"),
     QT_TRANSLATE_NOOP("LineMonitor", "初始化")},
    {kModule, WriteByPresenting, QT_TRANSLATE_NOOP("LineMonitor", "打卡写入，权限 %1"),
     QT_TRANSLATE_NOOP("LineMonitor", "打卡状态")},
    {kModule, AddCard, QT_TRANSLATE_NOOP("LineMonitor", "增加卡号"),
     QT_TRANSLATE_NOOP("LineMonitor", "增加卡号")},
    {kModule, DeleteCard, QT_TRANSLATE_NOOP("LineMonitor", "删除卡号"),
     QT_TRANSLATE_NOOP("LineMonitor", "删除卡号")},
    {kModule, ClearCards, QT_TRANSLATE_NOOP("LineMonitor", "清空基本卡"),
     QT_TRANSLATE_NOOP("LineMonitor", "清空基本卡")},
    {kModule, Version, QT_TRANSLATE_NOOP("LineMonitor", "读取读卡器版本"),
     QT_TRANSLATE_NOOP("LineMonitor", "读卡器版本")},
    {kModule, ClearRecords, QT_TRANSLATE_NOOP("LineMonitor", "清空刷卡记录"),
     QT_TRANSLATE_NOOP("LineMonitor", "清空刷卡记录")},
    {kModule, ReadTime, QT_TRANSLATE_NOOP("LineMonitor", "读取时间"),
     QT_TRANSLATE_NOOP("LineMonitor", "读卡器时间")},
    {kModule, SetTime, QT_TRANSLATE_NOOP("LineMonitor", "校对时间"),
     QT_TRANSLATE_NOOP("LineMonitor", "校对时间")},
    {kModule, AddSchedule, QT_TRANSLATE_NOOP("LineMonitor", "增加课表卡"),
     QT_TRANSLATE_NOOP("LineMonitor", "增加课表卡")},
    {kModule, EditSchedule, QT_TRANSLATE_NOOP("LineMonitor", "修改课表卡"),
     QT_TRANSLATE_NOOP("LineMonitor", "修改课表卡")},
    {kModule, DeleteSchedule, QT_TRANSLATE_NOOP("LineMonitor", "删除课表卡"),
     QT_TRANSLATE_NOOP("LineMonitor", "删除课表卡")},
    {kModule, ClearSchedules, QT_TRANSLATE_NOOP("LineMonitor", "清空课表卡"),
     QT_TRANSLATE_NOOP("LineMonitor", "清空课表卡")},
    {kModule, QueryRecords, QT_TRANSLATE_NOOP("LineMonitor", "按日期查询刷卡记录"),
     QT_TRANSLATE_NOOP("LineMonitor", "刷卡记录范围")},
    {kModule, QuerySchedules, QT_TRANSLATE_NOOP("LineMonitor", "按日期查询课表卡"),
     QT_TRANSLATE_NOOP("LineMonitor", "课表卡范围")},
    {kModule, CardCount, QT_TRANSLATE_NOOP("LineMonitor", "读取基本卡数"),
     QT_TRANSLATE_NOOP("LineMonitor", "基本卡数")},
    {kModule, CardItem, QT_TRANSLATE_NOOP("LineMonitor", "读取基本卡 %1"),
     QT_TRANSLATE_NOOP("LineMonitor", "基本卡"), 2},
    {kModule, RecordCount, QT_TRANSLATE_NOOP("LineMonitor", "读取刷卡记录数"),
     QT_TRANSLATE_NOOP("LineMonitor", "刷卡记录数")},
    {kModule, RecordItem, QT_TRANSLATE_NOOP("LineMonitor", "读取刷卡记录 %1"),
     QT_TRANSLATE_NOOP("LineMonitor", "刷卡记录"), 2},
    {kModule, ScheduleCount, QT_TRANSLATE_NOOP("LineMonitor", "读取课表卡数"),
     QT_TRANSLATE_NOOP("LineMonitor", "课表卡数")},
    {kModule, ScheduleItem, QT_TRANSLATE_NOOP("LineMonitor", "读取课表卡 %1"),
     QT_TRANSLATE_NOOP("LineMonitor", "课表卡"), 2},
    {kModule, ReadAdminCommands, QT_TRANSLATE_NOOP("LineMonitor", "读取管理员命令"),
     QT_TRANSLATE_NOOP("LineMonitor", "管理员命令")},
    {kModule, WriteAdminCommands, QT_TRANSLATE_NOOP("LineMonitor", "写入管理员命令"),
     QT_TRANSLATE_NOOP("LineMonitor", "写入管理员命令")},
    {kModule, ReadTeacherCommands, QT_TRANSLATE_NOOP("LineMonitor", "读取教师命令"),
     QT_TRANSLATE_NOOP("LineMonitor", "教师命令")},
    {kModule, WriteTeacherCommands, QT_TRANSLATE_NOOP("LineMonitor", "写入教师命令"),
     QT_TRANSLATE_NOOP("LineMonitor", "写入教师命令")},
    {kModule, ReadSpareCommands, QT_TRANSLATE_NOOP("LineMonitor", "读取备用命令"),
     QT_TRANSLATE_NOOP("LineMonitor", "备用命令")},
    {kModule, WriteSpareCommands, QT_TRANSLATE_NOOP("LineMonitor", "写入备用命令"),
     QT_TRANSLATE_NOOP("LineMonitor", "写入备用命令")},
    {kModule, ModuleBlockRead, QT_TRANSLATE_NOOP("LineMonitor", "读取模块备份块 %1"),
     QT_TRANSLATE_NOOP("LineMonitor", "模块备份块")},
    {kModule, ModuleBlockWrite, QT_TRANSLATE_NOOP("LineMonitor", "写入模块备份块 %1"),
     QT_TRANSLATE_NOOP("LineMonitor", "写入模块备份块")},
    // Answers with codes of their own.
    {kModule, CardPresented, nullptr, QT_TRANSLATE_NOOP("LineMonitor", "刷卡，卡号")},
    {kModule, CardListed, nullptr, QT_TRANSLATE_NOOP("LineMonitor", "卡号列表项")},
    {kModule, LiveSwipe, nullptr, QT_TRANSLATE_NOOP("LineMonitor", "实时刷卡")},
    {kModule, CardAdded, nullptr, QT_TRANSLATE_NOOP("LineMonitor", "增加卡成功")},
    {kModule, ClockSet, nullptr, QT_TRANSLATE_NOOP("LineMonitor", "修改时间成功")},
    {kModule, CardsCleared, nullptr, QT_TRANSLATE_NOOP("LineMonitor", "清空卡成功")},
    {kModule, RecordsCleared, nullptr, QT_TRANSLATE_NOOP("LineMonitor", "清空刷卡记录成功")},
    {kModule, CardNotFound, nullptr, QT_TRANSLATE_NOOP("LineMonitor", "读卡器里没有此卡")},
    {kModule, CardDeleted, nullptr, QT_TRANSLATE_NOOP("LineMonitor", "删除此卡成功")},
    {kModule, ReaderInitialised, nullptr, QT_TRANSLATE_NOOP("LineMonitor", "读卡器初始化成功")},
};

} // namespace

// The span views the static table directly and stays valid for the whole run.
std::span<const CommandName> commandNames()
{
    return kNames;
}

} // namespace cardtool::reader
