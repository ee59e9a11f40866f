#include "cardtool/link/readernames.h"

#include "cardtool/link/readercommands.h"

#include <QtGlobal>

namespace cardtool::reader
{

namespace
{

using platform::linemonitor::CommandName;

#define N(text) QT_TRANSLATE_NOOP("LineMonitor", text)

const CommandName kNames[] = {
    {kModule, Initialise, N("初始化读卡器"), N("初始化")},
    {kModule, WriteByPresenting, N("打卡写入，权限 %1"), N("打卡状态")},
    {kModule, AddCard, N("增加卡号"), N("增加卡号")},
    {kModule, DeleteCard, N("删除卡号"), N("删除卡号")},
    {kModule, ClearCards, N("清空基本卡"), N("清空基本卡")},
    {kModule, Version, N("读取读卡器版本"), N("读卡器版本")},
    {kModule, ClearRecords, N("清空刷卡记录"), N("清空刷卡记录")},
    {kModule, ReadTime, N("读取时间"), N("读卡器时间")},
    {kModule, SetTime, N("校对时间"), N("校对时间")},
    {kModule, AddSchedule, N("增加课表卡"), N("增加课表卡")},
    {kModule, EditSchedule, N("修改课表卡"), N("修改课表卡")},
    {kModule, DeleteSchedule, N("删除课表卡"), N("删除课表卡")},
    {kModule, ClearSchedules, N("清空课表卡"), N("清空课表卡")},
    {kModule, QueryRecords, N("按日期查询刷卡记录"), N("刷卡记录范围")},
    {kModule, QuerySchedules, N("按日期查询课表卡"), N("课表卡范围")},
    {kModule, CardCount, N("读取基本卡数"), N("基本卡数")},
    {kModule, CardItem, N("读取基本卡 %1"), N("基本卡"), 2},
    {kModule, RecordCount, N("读取刷卡记录数"), N("刷卡记录数")},
    {kModule, RecordItem, N("读取刷卡记录 %1"), N("刷卡记录"), 2},
    {kModule, ScheduleCount, N("读取课表卡数"), N("课表卡数")},
    {kModule, ScheduleItem, N("读取课表卡 %1"), N("课表卡"), 2},
    {kModule, ReadAdminCommands, N("读取管理员命令"), N("管理员命令")},
    {kModule, WriteAdminCommands, N("写入管理员命令"), N("写入管理员命令")},
    {kModule, ReadTeacherCommands, N("读取教师命令"), N("教师命令")},
    {kModule, WriteTeacherCommands, N("写入教师命令"), N("写入教师命令")},
    {kModule, ReadSpareCommands, N("读取备用命令"), N("备用命令")},
    {kModule, WriteSpareCommands, N("写入备用命令"), N("写入备用命令")},
    {kModule, ModuleBlockRead, N("读取模块备份块 %1"), N("模块备份块")},
    {kModule, ModuleBlockWrite, N("写入模块备份块 %1"), N("写入模块备份块")},
    // Answers with codes of their own.
    {kModule, CardPresented, nullptr, N("刷卡，卡号")},
    {kModule, CardListed, nullptr, N("卡号列表项")},
    {kModule, LiveSwipe, nullptr, N("实时刷卡")},
    {kModule, CardAdded, nullptr, N("增加卡成功")},
    {kModule, ClockSet, nullptr, N("修改时间成功")},
    {kModule, CardsCleared, nullptr, N("清空卡成功")},
    {kModule, RecordsCleared, nullptr, N("清空刷卡记录成功")},
    {kModule, CardNotFound, nullptr, N("读卡器里没有此卡")},
    {kModule, CardDeleted, nullptr, N("删除此卡成功")},
    {kModule, ReaderInitialised, nullptr, N("读卡器初始化成功")},
};

#undef N

} // namespace

std::span<const CommandName> commandNames()
{
    return kNames;
}

} // namespace cardtool::reader
