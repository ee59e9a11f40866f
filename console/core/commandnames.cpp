/*
 * Gives the line monitor a readable name for each console command it lists, keyed by module and
 * command code from commands.h. Each entry carries two labels: one for the request and one for the
 * answer. Both are marked with QT_TRANSLATE_NOOP under the LineMonitor context, so they are
 * collected for translation while the table itself keeps the source text. The table is a static
 * array, and consoleCommandNames hands it out as a read-only span.
 */
#include "console/core/commandnames.h"

#include "console/core/commands.h"

#include <QtGlobal>

namespace console
{

namespace
{

using platform::linemonitor::CommandName;
namespace m = module;
namespace c = command;

const CommandName kNames[] = {
    {m::Main, c::Version, QT_TRANSLATE_NOOP("LineMonitor", "读取版本（握手）"),
     QT_TRANSLATE_NOOP("LineMonitor", "中控版本")},
    {m::Panel, c::Version, QT_TRANSLATE_NOOP("LineMonitor", "读取面板版本"),
     QT_TRANSLATE_NOOP("LineMonitor", "面板版本")},
    {m::Projector, c::Version, QT_TRANSLATE_NOOP("LineMonitor", "读取投影模块版本"),
     QT_TRANSLATE_NOOP("LineMonitor", "投影模块版本")},
    {m::Switching, c::Version, QT_TRANSLATE_NOOP("LineMonitor", "读取切换模块版本"),
     QT_TRANSLATE_NOOP("LineMonitor", "切换模块版本")},
    {m::Audio, c::Version, QT_TRANSLATE_NOOP("LineMonitor", "读取音量模块版本"),
     QT_TRANSLATE_NOOP("LineMonitor", "音量模块版本")},
    {m::Main, c::PcPresence, QT_TRANSLATE_NOOP("LineMonitor", "电脑状态 %1"),
     QT_TRANSLATE_NOOP("LineMonitor", "电脑状态")},
    {m::Main, c::Model, QT_TRANSLATE_NOOP("LineMonitor", "读取中控型号"),
     QT_TRANSLATE_NOOP("LineMonitor", "中控型号")},
    {m::MainAlias, c::Model, QT_TRANSLATE_NOOP("LineMonitor", "读取中控型号"),
     QT_TRANSLATE_NOOP("LineMonitor", "中控型号")},
    {m::Main, c::PowerOn, QT_TRANSLATE_NOOP("LineMonitor", "开机，参数 %1"),
     QT_TRANSLATE_NOOP("LineMonitor", "开机")},
    {m::Main, c::PowerOff, QT_TRANSLATE_NOOP("LineMonitor", "关机，参数 %1"),
     QT_TRANSLATE_NOOP("LineMonitor", "关机")},
    {m::Panel, c::PanelInfo, QT_TRANSLATE_NOOP("LineMonitor", "读取面板信息"),
     QT_TRANSLATE_NOOP("LineMonitor", "面板信息")},
    {m::Audio, c::SetVolume, QT_TRANSLATE_NOOP("LineMonitor", "设置音量 %1"),
     QT_TRANSLATE_NOOP("LineMonitor", "设置音量")},
    {m::Audio, c::ReadVolume, QT_TRANSLATE_NOOP("LineMonitor", "读取音量"),
     QT_TRANSLATE_NOOP("LineMonitor", "音量")},
    {m::Audio, c::SetMicVolume, QT_TRANSLATE_NOOP("LineMonitor", "设置话筒音量 %1"),
     QT_TRANSLATE_NOOP("LineMonitor", "设置话筒音量")},
    {m::Audio, c::ReadMicVolume, QT_TRANSLATE_NOOP("LineMonitor", "读取话筒音量"),
     QT_TRANSLATE_NOOP("LineMonitor", "话筒音量")},
    {m::Projector, c::ViewerSource, QT_TRANSLATE_NOOP("LineMonitor", "网络视频源 %1"),
     QT_TRANSLATE_NOOP("LineMonitor", "网络视频源")},
    {m::Main, c::WriteAlarmSiren, QT_TRANSLATE_NOOP("LineMonitor", "写入报警器"), nullptr},
    {m::Main, c::ReadAlarmSiren, QT_TRANSLATE_NOOP("LineMonitor", "读取报警器"),
     QT_TRANSLATE_NOOP("LineMonitor", "报警器")},
    {m::Main, c::WriteAlarmLamp, QT_TRANSLATE_NOOP("LineMonitor", "写入报警灯"), nullptr},
    {m::Main, c::ReadAlarmLamp, QT_TRANSLATE_NOOP("LineMonitor", "读取报警灯"),
     QT_TRANSLATE_NOOP("LineMonitor", "报警灯")},
    {m::Main, c::WriteOnDelay, QT_TRANSLATE_NOOP("LineMonitor", "写入开机延时，端口 %1"), nullptr},
    {m::Main, c::ReadOnDelay, QT_TRANSLATE_NOOP("LineMonitor", "读取开机延时，端口 %1"),
     QT_TRANSLATE_NOOP("LineMonitor", "开机延时")},
    {m::Main, c::WriteOffDelay, QT_TRANSLATE_NOOP("LineMonitor", "写入关机延时，端口 %1"), nullptr},
    {m::Main, c::ReadOffDelay, QT_TRANSLATE_NOOP("LineMonitor", "读取关机延时，端口 %1"),
     QT_TRANSLATE_NOOP("LineMonitor", "关机延时")},
    {m::Main, c::WritePowerOnMode, QT_TRANSLATE_NOOP("LineMonitor", "写入开机方式"), nullptr},
    {m::Main, c::ReadPowerOnMode, QT_TRANSLATE_NOOP("LineMonitor", "读取开机方式"),
     QT_TRANSLATE_NOOP("LineMonitor", "开机方式")},
    {m::Main, c::WriteCommandLists, QT_TRANSLATE_NOOP("LineMonitor", "写入命令表"), nullptr},
    {m::Main, c::ReadCommandLists, QT_TRANSLATE_NOOP("LineMonitor", "读取命令表"),
     QT_TRANSLATE_NOOP("LineMonitor", "命令表")},
    {m::Main, c::WriteNonAtxPower, QT_TRANSLATE_NOOP("LineMonitor", "写入非ATX电源"), nullptr},
    {m::Main, c::ReadNonAtxPower, QT_TRANSLATE_NOOP("LineMonitor", "读取非ATX电源"),
     QT_TRANSLATE_NOOP("LineMonitor", "非ATX电源")},
    {m::Switching, c::WriteStartupChannels, QT_TRANSLATE_NOOP("LineMonitor", "写入开机通道"),
     nullptr},
    {m::Switching, c::ReadStartupChannels, QT_TRANSLATE_NOOP("LineMonitor", "读取开机通道"),
     QT_TRANSLATE_NOOP("LineMonitor", "开机通道")},
    {m::Audio, c::WriteStartupVolumes, QT_TRANSLATE_NOOP("LineMonitor", "写入开机音量"), nullptr},
    {m::Audio, c::ReadStartupVolumes, QT_TRANSLATE_NOOP("LineMonitor", "读取开机音量"),
     QT_TRANSLATE_NOOP("LineMonitor", "开机音量")},
    {m::Projector, c::WriteStartupTvChannel, QT_TRANSLATE_NOOP("LineMonitor", "写入开机电视频道"),
     nullptr},
    {m::Projector, c::ReadStartupTvChannel, QT_TRANSLATE_NOOP("LineMonitor", "读取开机电视频道"),
     QT_TRANSLATE_NOOP("LineMonitor", "开机电视频道")},
    {m::Projector, c::WriteFunctionLock, QT_TRANSLATE_NOOP("LineMonitor", "写入功能锁定"), nullptr},
    {m::Projector, c::ReadFunctionLock, QT_TRANSLATE_NOOP("LineMonitor", "读取功能锁定"),
     QT_TRANSLATE_NOOP("LineMonitor", "功能锁定")},
    {m::Projector, c::TvSelectChannel, QT_TRANSLATE_NOOP("LineMonitor", "电视选台 %1"),
     QT_TRANSLATE_NOOP("LineMonitor", "电视选台")},
    {m::Projector, c::TvChannel, QT_TRANSLATE_NOOP("LineMonitor", "读取电视频道"),
     QT_TRANSLATE_NOOP("LineMonitor", "电视频道")},
    {m::Projector, c::TvTune, QT_TRANSLATE_NOOP("LineMonitor", "电视调谐"), nullptr},
    {m::Projector, c::TvScan, QT_TRANSLATE_NOOP("LineMonitor", "电视搜台，方式 %1"),
     QT_TRANSLATE_NOOP("LineMonitor", "电视搜台")},
};

} // namespace

// Returns a span over kNames whose size follows the array, so adding an entry needs no other
// change here.
std::span<const CommandName> consoleCommandNames()
{
    // The array has static storage and converts straight into the span without a copy, so the span
    // stays valid for the whole run.
    return kNames;
}

} // namespace console
