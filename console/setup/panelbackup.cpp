/*
 * Converts the panel's three tables to and from an INI backup, builds their restore frames, and
 * runs a backup as a tick-driven state machine. iniText writes the sections, and readTables checks
 * them and parses them back. A file that lacks a section or key, or that belongs to the other
 * panel kind, is refused. PanelBackupRun needs start() first. Each tick() then sends the current
 * step's read request until takeAnswer() accepts the matching answer and moves to the next step.
 * Four unanswered sends in one step stall the run; the tick after the third table reports
 * completion.
 */
#include "console/setup/panelbackup.h"

#include "console/core/commands.h"
#include "platform/inifile.h"
#include "platform/uitext.h"
#include <QCoreApplication>

namespace console::panelbackup
{

namespace
{
const QString kPrj = QStringLiteral("Prj");
const QString kQiehuan = QStringLiteral("Qiehuan");
const QString kPan = QStringLiteral("Pan");
const QString kAluminium = QStringLiteral("Aluminium");
// Frame byte of an answer's first table value.
constexpr int kFirstValue = 5;

struct Step {
    int readCommand;
    platform::UiText sending; // Label92 while the step's table is asked for
    platform::UiText name;    // the table, in the message of a stalled backup
};
// The steps run in this order: projector, device switch, environment. takeAnswer stores answers by
// step index into the tables in the same order.
const Step kSteps[] = {
    {command::PanelTableReadProjector,
     {"Panelbackup", QT_TRANSLATE_NOOP("Panelbackup", "正在备份面板投影机定义数据......")},
     {"Panelbackup", QT_TRANSLATE_NOOP("Panelbackup", "面板投影机定义")}},
    {command::PanelTableReadSwitch,
     {"Panelbackup", QT_TRANSLATE_NOOP("Panelbackup", "正在备份面板设备定义数据......")},
     {"Panelbackup", QT_TRANSLATE_NOOP("Panelbackup", "面板设备定义")}},
    {command::PanelTableReadEnvironment,
     {"Panelbackup", QT_TRANSLATE_NOOP("Panelbackup", "正在备份面板环境定义数据......")},
     {"Panelbackup", QT_TRANSLATE_NOOP("Panelbackup", "面板环境定义")}},
};
// This must equal the number of entries in kSteps, since tick() and takeAnswer() index kSteps by
// m_step below this bound.
constexpr int kStepCount = 3;

// Each byte is written as its unsigned decimal value under data0, data1 and so on. The bytes 0x10,
// 0xC6 give data0=16 and data1=198 (not -58, thanks to the quint8 cast).
void appendSection(QByteArray& out, const QString& name, const QByteArray& values,
                   std::optional<bool> aluminium = std::nullopt)
{
    out += '[' + name.toLatin1() + "]\r\n";
    if (aluminium)
        out += kAluminium.toLatin1() + '=' + (*aluminium ? "1" : "0") + "\r\n";
    for (qsizetype i = 0; i < values.size(); ++i)
        out +=
            "data" + QByteArray::number(i) + '=' + QByteArray::number(quint8(values[i])) + "\r\n";
}

// The values of `count` keys "data0".. of a section; empty with `missing` set
// to the first key that is not there.
QByteArray sectionValues(const platform::IniFile& ini, const QString& section, int count,
                         QString* missing)
{
    // Keys past `count` are ignored. Each value is masked to one byte, so data5=300 would be read
    // as 44.
    QByteArray values;
    for (int i = 0; i < count; ++i) {
        const QString key = QStringLiteral("data%1").arg(i);
        if (!ini.valueExists(section, key)) {
            *missing = QStringLiteral("[%1] %2").arg(section, key);
            return {};
        }
        values.append(char(ini.readInteger(section, key, 0) & 0xFF));
    }
    return values;
}
} // namespace

QByteArray iniText(const PanelTables& tables)
{
    QByteArray out;
    // Only [Prj] carries the Aluminium key, because only the projector table's length depends on
    // the panel kind.
    appendSection(out, kPrj, tables.projector, tables.aluminium);
    appendSection(out, kQiehuan, tables.deviceSwitch);
    appendSection(out, kPan, tables.environment);
    return out;
}

ReadResult readTables(const platform::IniFile& ini, bool aluminiumPanel)
{
    // All three sections are checked before any values are read, so a file that is not a backup is
    // reported by its first missing section.
    for (const QString& section : {kPrj, kQiehuan, kPan})
        if (!ini.sectionExists(section))
            return {{},
                    QCoreApplication::translate("Panelbackup",
                                                "该文件不是面板数据备份文件：缺少 [%1]！")
                        .arg(section)};
    // A missing Aluminium key, or any value other than 1, counts as a standard panel.
    const bool fileAluminium = ini.readInteger(kPrj, kAluminium, 0) == 1;
    // The kinds must match, because the projector table holds 30 values on an aluminium panel and
    // 24 on a standard one.
    if (fileAluminium != aluminiumPanel)
        return {{},
                fileAluminium ? QCoreApplication::translate(
                                    "Panelbackup", "该文件是铝面板的备份，当前面板不是铝面板！")
                              : QCoreApplication::translate(
                                    "Panelbackup", "该文件是普通面板的备份，当前面板是铝面板！")};
    ReadResult r;
    r.tables.aluminium = fileAluminium;
    QString missing;
    r.tables.projector =
        sectionValues(ini, kPrj, fileAluminium ? kAluProjectorValues : kProjectorValues, &missing);
    // Once a key is missing, the later sections are skipped, so the message names only the first
    // gap.
    if (missing.isEmpty())
        r.tables.deviceSwitch = sectionValues(ini, kQiehuan, kSwitchValues, &missing);
    if (missing.isEmpty())
        r.tables.environment = sectionValues(ini, kPan, kEnvironmentValues, &missing);
    if (!missing.isEmpty())
        return {{},
                QCoreApplication::translate("Panelbackup", "面板数据备份文件不完整：缺少 %1！")
                    .arg(missing)};
    return r;
}

QList<QByteArray> restorePayloads(const PanelTables& tables)
{
    const auto payload = [](int command, const QByteArray& values) {
        // The header's third value is the table length. For example, a standard projector table
        // gives {Panel, PanelTableWriteProjector, 24} followed by the 24 bytes.
        return busframe::payloadOf({module::Panel, command, int(values.size())}) + values;
    };
    return {payload(command::PanelTableWriteProjector, tables.projector),
            payload(command::PanelTableWriteSwitch, tables.deviceSwitch),
            payload(command::PanelTableWriteEnvironment, tables.environment)};
}

void PanelBackupRun::start(bool aluminium)
{
    // The tables are cleared, but the aluminium flag is kept, because takeAnswer needs it to know
    // the projector table's length.
    m_tables = {};
    m_tables.aluminium = aluminium;
    m_active = true;
    m_step = 0;
    m_sentInStep = 0;
}

PanelBackupRun::TickResult PanelBackupRun::tick()
{
    if (!m_active)
        return {};
    // Completed is reported once, and the run then goes inactive, so later ticks return Idle.
    if (m_step >= kStepCount) {
        m_active = false;
        return {
            Tick::Completed, {}, QCoreApplication::translate("Panelbackup", "面板数据备份完成")};
    }
    const Step& s = kSteps[m_step];
    // The counter counts sends in this step. Sends happen at counts 0 to 3, which makes four
    // requests. The fifth tick finds 4 > kMaxRepeats and stalls.
    if (m_sentInStep > kMaxRepeats) {
        m_active = false;
        return {Tick::Stalled,
                {},
                QCoreApplication::translate("Panelbackup", "面板数据备份中断：%1数据无应答")
                    .arg(s.name.text())};
    }
    ++m_sentInStep;
    return {Tick::Send, busframe::payloadOf({module::Panel, s.readCommand, 0}), s.sending.text()};
}

bool PanelBackupRun::takeAnswer(const busframe::AnswerView& answer)
{
    // A late answer to an earlier step, or an answer of another command, is refused and leaves the
    // step unchanged.
    if (!m_active || m_step >= kStepCount || answer.command() != kSteps[m_step].readCommand)
        return false;
    // The count comes from the step: 24 or 30 projector values, 105 switch values, or 48
    // environment values.
    int count = kEnvironmentValues;
    if (m_step == 0)
        count = m_tables.aluminium ? kAluProjectorValues : kProjectorValues;
    else if (m_step == 1)
        count = kSwitchValues;
    // A short answer is refused without advancing, so the next tick asks again. A standard
    // projector answer needs at least 29 bytes.
    if (answer.size() < kFirstValue + count)
        return false;
    QByteArray values;
    for (int i = 0; i < count; ++i)
        values.append(char(answer.at(kFirstValue + i)));
    QByteArray* tables[] = {&m_tables.projector, &m_tables.deviceSwitch, &m_tables.environment};
    *tables[m_step] = values;
    ++m_step;
    // The send counter restarts, so each table gets its own four tries.
    m_sentInStep = 0;
    return true;
}

} // namespace console::panelbackup
