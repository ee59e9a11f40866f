/*
 * Holds the line monitor's table of command names. Each row pairs a module and command code with a
 * request label and an answer label, marked for translation under the LineMonitor context but
 * stored untranslated. consoleCommandNames hands out the whole table as a span over static
 * storage, so the span stays valid for the run.
 */
#include "console/link/commandnames.h"

#include "console/link/commands.h"

#include <QtGlobal>

namespace console
{

namespace
{

using platform::linemonitor::CommandName;
namespace m = module;
namespace c = command;

// QT_TRANSLATE_NOOP yields the literal unchanged, so the table holds source text that lupdate
// collects under LineMonitor. Undefining N after the table keeps the short name out of the rest of
// the file.
#define N(text) QT_TRANSLATE_NOOP("LineMonitor", text)

// A nullptr answer label marks a write command, which gets no answer. A %1 in a request label
// takes the parameter. Command codes repeat across modules (21 is ViewerSource on 16 and
// WriteAlarmLamp on 20), so a lookup must match module and command together. Model is listed under
// both Main and MainAlias so either module code finds it.
const CommandName kNames[] = {
    {m::Main, c::Version, N("读取版本（握手）"), N("中控版本")},
    {m::Panel, c::Version, N("读取面板版本"), N("面板版本")},
    {m::Projector, c::Version, N("读取投影模块版本"), N("投影模块版本")},
    {m::Switching, c::Version, N("读取切换模块版本"), N("切换模块版本")},
    {m::Audio, c::Version, N("读取音量模块版本"), N("音量模块版本")},
    {m::Main, c::PcPresence, N("电脑状态 %1"), N("电脑状态")},
    {m::Main, c::Model, N("读取中控型号"), N("中控型号")},
    {m::MainAlias, c::Model, N("读取中控型号"), N("中控型号")},
    {m::Main, c::PowerOn, N("开机，参数 %1"), N("开机")},
    {m::Main, c::PowerOff, N("关机，参数 %1"), N("关机")},
    {m::Panel, c::PanelInfo, N("读取面板信息"), N("面板信息")},
    {m::Audio, c::SetVolume, N("设置音量 %1"), N("设置音量")},
    {m::Audio, c::ReadVolume, N("读取音量"), N("音量")},
    {m::Audio, c::SetMicVolume, N("设置话筒音量 %1"), N("设置话筒音量")},
    {m::Audio, c::ReadMicVolume, N("读取话筒音量"), N("话筒音量")},
    {m::Projector, c::ViewerSource, N("网络视频源 %1"), N("网络视频源")},
    {m::Main, c::WriteAlarmSiren, N("写入报警器"), nullptr},
    {m::Main, c::ReadAlarmSiren, N("读取报警器"), N("报警器")},
    {m::Main, c::WriteAlarmLamp, N("写入报警灯"), nullptr},
    {m::Main, c::ReadAlarmLamp, N("读取报警灯"), N("报警灯")},
    {m::Main, c::WriteOnDelay, N("写入开机延时，端口 %1"), nullptr},
    {m::Main, c::ReadOnDelay, N("读取开机延时，端口 %1"), N("开机延时")},
    {m::Main, c::WriteOffDelay, N("写入关机延时，端口 %1"), nullptr},
    {m::Main, c::ReadOffDelay, N("读取关机延时，端口 %1"), N("关机延时")},
    {m::Main, c::WritePowerOnMode, N("写入开机方式"), nullptr},
    {m::Main, c::ReadPowerOnMode, N("读取开机方式"), N("开机方式")},
    {m::Main, c::WriteCommandLists, N("写入命令表"), nullptr},
    {m::Main, c::ReadCommandLists, N("读取命令表"), N("命令表")},
    {m::Main, c::WriteNonAtxPower, N("写入非ATX电源"), nullptr},
    {m::Main, c::ReadNonAtxPower, N("读取非ATX电源"), N("非ATX电源")},
    {m::Switching, c::WriteStartupChannels, N("写入开机通道"), nullptr},
    {m::Switching, c::ReadStartupChannels, N("读取开机通道"), N("开机通道")},
    {m::Audio, c::WriteStartupVolumes, N("写入开机音量"), nullptr},
    {m::Audio, c::ReadStartupVolumes, N("读取开机音量"), N("开机音量")},
    {m::Projector, c::WriteStartupTvChannel, N("写入开机电视频道"), nullptr},
    {m::Projector, c::ReadStartupTvChannel, N("读取开机电视频道"), N("开机电视频道")},
    {m::Projector, c::WriteFunctionLock, N("写入功能锁定"), nullptr},
    {m::Projector, c::ReadFunctionLock, N("读取功能锁定"), N("功能锁定")},
    {m::Projector, c::TvSelectChannel, N("电视选台 %1"), N("电视选台")},
    {m::Projector, c::TvChannel, N("读取电视频道"), N("电视频道")},
    {m::Projector, c::TvTune, N("电视调谐"), nullptr},
    {m::Projector, c::TvScan, N("电视搜台，方式 %1"), N("电视搜台")},
};

#undef N

} // namespace

// The span's size follows the initializer count, and nothing is copied.
std::span<const CommandName> consoleCommandNames()
{
    return kNames;
}

} // namespace console
