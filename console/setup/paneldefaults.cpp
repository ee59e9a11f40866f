/*
 * Factory defaults for the panel's device-switch, environment and projector tables, chosen by
 * panel model. A device-switch row holds five commands of three numbers, flattened into 15 cells.
 * A cell set to nullopt leaves that parameter as it is, and kNone fills command slots a row does
 * not use. An environment default holds padded labels and two command columns. panelDefaultsFor
 * picks the switch and environment defaults from the model number and the panel's kind and size.
 * firstShowDefaults picks switch defaults by model alone.
 */
#include "console/setup/paneldefaults.h"

#include "platform/uitext.h"

#include <QCoreApplication>

namespace console::panel
{

namespace
{
// The four row labels for the four-row environment table of model 1.
const platform::UiText kTolvaEnvironmentLabels[] = {
    {"Paneltables", QT_TRANSLATE_NOOP("Paneltables", "幕上")},
    {"Paneltables", QT_TRANSLATE_NOOP("Paneltables", "幕下")},
    {"Paneltables", QT_TRANSLATE_NOOP("Paneltables", "电脑开")},
    {"Paneltables", QT_TRANSLATE_NOOP("Paneltables", "电子锁开")}};
// The four row labels for the four-row environment table of model 16.
const platform::UiText kLumetEnvironmentLabels[] = {
    {"Paneltables", QT_TRANSLATE_NOOP("Paneltables", "幕上")},
    {"Paneltables", QT_TRANSLATE_NOOP("Paneltables", "幕下")},
    {"Paneltables", QT_TRANSLATE_NOOP("Paneltables", "音量+")},
    {"Paneltables", QT_TRANSLATE_NOOP("Paneltables", "音量-")}};

// One device-switch row written as five commands.
using Commands = std::array<std::array<int, 3>, 5>;

// Number b of command k goes to cell k * 3 + b. For example, {16, 198, 3} as command 3 fills cells
// 9, 10 and 11.
DefaultRow row(const Commands& commands)
{
    DefaultRow out;
    for (int k = 0; k < 5; ++k)
        for (int b = 0; b < 3; ++b)
            out[k * 3 + b] = commands[k][b];
    return out;
}

// A row whose parameter of command `k` (0-based) stays as it is.
DefaultRow keepParameter(DefaultRow r, std::initializer_list<int> commands)
{
    for (int k : commands)
        r[k * 3 + 2] = std::nullopt;
    return r;
}

// Fills the command slots of a row that needs fewer than five commands.
constexpr std::array<int, 3> kNone = {0, 0, 0};

// Labels are padded with empty strings up to kEnvironmentRows. Both columns are filled from index
// 0 in list order, and entries past the given lists keep their default.
EnvironmentDefaults environment(int rows, QStringList labels,
                                std::initializer_list<std::array<int, 3>> first,
                                std::initializer_list<std::array<int, 3>> second)
{
    EnvironmentDefaults e;
    e.rows = rows;
    while (labels.size() < kEnvironmentRows)
        labels << QString();
    e.labels = labels;
    int r = 0;
    for (const auto& c : first)
        e.first[r++] = c;
    r = 0;
    for (const auto& c : second)
        e.second[r++] = c;
    return e;
}
} // namespace

DeviceSwitchDefaults dovraDefaults(bool digital)
{
    // The parameter used by the 198 and 16 commands on rows 0, 1 and 4: 3 on a digital panel and 2
    // otherwise.
    const int d = digital ? 3 : 2;
    DeviceSwitchDefaults m;
    m.rows = kDeviceRows;
    m.labels = bigPanelLabels();
    m.startupItem = 5;
    m.systemOffBeepShown = false;
    // On a non-digital panel, this row keeps the parameters of commands 3 and 4 as they are,
    // instead of setting them to 3.
    const DefaultRow presenter =
        row({{{17, 48, 2}, {18, 50, 3}, {19, 52, 3}, {16, 198, 3}, {16, 16, 3}}});
    // Seven rows are listed. Rows 5 and 6 use fixed parameters whatever the value of `digital`.
    m.cells = {
        row({{{17, 48, 0}, {18, 50, 0}, {19, 52, 4}, {16, 198, d}, {16, 16, d}}}),
        row({{{17, 48, 1}, {18, 50, 1}, {19, 52, 4}, {16, 198, d}, {16, 16, d}}}),
        digital ? presenter : keepParameter(presenter, {3, 4}),
        row({{{18, 50, 3}, kNone, kNone, kNone, kNone}}),
        row({{{17, 48, 3}, {18, 50, 3}, {19, 52, 4}, {16, 198, d}, {16, 16, d}}}),
        row({{{17, 48, 3}, {18, 50, 2}, {19, 52, 1}, {16, 198, 3}, {16, 16, 3}}}),
        row({{{17, 48, 3}, {18, 50, 3}, {19, 52, 2}, {16, 198, 3}, {16, 16, 3}}}),
    };
    return m;
}

DeviceSwitchDefaults queltDefaults(bool digital)
{
    const int d = digital ? 3 : 2;
    DeviceSwitchDefaults m;
    m.rows = kDeviceRows;
    m.labels = bigPanelLabels();
    m.startupItem = 5;
    m.systemOffBeepShown = false;
    // The third row keeps the parameter of command 2 (its 19/52 command) as it is.
    m.cells = {
        row({{{17, 48, 1}, {18, 50, 1}, {19, 52, 0}, {16, 198, d}, {16, 16, d}}}),
        row({{{17, 48, 2}, {18, 50, 2}, {19, 52, 0}, {16, 198, d}, {16, 16, d}}}),
        keepParameter(row({{{17, 48, 3}, {18, 50, 3}, {19, 52, 0}, {16, 198, d}, {16, 16, d}}}),
                      {2}),
        row({{{18, 50, 4}, {18, 50, 4}, kNone, kNone, kNone}}),
        row({{{17, 48, 5}, {18, 50, 5}, {19, 52, 0}, {16, 198, d}, {16, 16, d}}}),
        row({{{17, 48, 6}, {18, 50, 6}, {19, 52, 1}, {16, 198, 3}, {16, 16, 3}}}),
        row({{{17, 48, 7}, {18, 50, 7}, {19, 52, 2}, {16, 198, 3}, {16, 16, 3}}}),
    };
    return m;
}

DeviceSwitchDefaults smallPanelDovraDefaults(bool digital)
{
    const int d = digital ? 3 : 2;
    DeviceSwitchDefaults m;
    // The small panel has five rows, with the startup item at row 2 instead of row 5.
    m.rows = 5;
    m.labels = QStringList{QStringLiteral("AV"), QCoreApplication::translate("Paneltables", "展台"),
                           QCoreApplication::translate("Paneltables", "自动"),
                           QCoreApplication::translate("Paneltables", "电脑"),
                           QCoreApplication::translate("Paneltables", "笔记本")};
    m.startupItem = 2;
    m.systemOffBeepShown = false;
    // Row 2 uses four commands, with the fifth slot empty. Its 198 and 16 commands always take
    // parameter 2, even on a digital panel.
    m.cells = {
        row({{{17, 48, 0}, {18, 50, 0}, {19, 52, 4}, {16, 198, d}, {16, 16, d}}}),
        row({{{17, 48, 1}, {18, 50, 1}, {19, 52, 4}, {16, 198, d}, {16, 16, d}}}),
        row({{{17, 48, 2}, {19, 52, 3}, {16, 198, 2}, {16, 16, 2}, kNone}}),
        row({{{17, 48, 3}, {18, 50, 2}, {19, 52, 1}, {16, 198, 3}, {16, 16, 3}}}),
        row({{{17, 48, 3}, {18, 50, 3}, {19, 52, 2}, {16, 198, 3}, {16, 16, 3}}}),
    };
    return m;
}

DeviceSwitchDefaults smallPanelQueltDefaults(bool digital)
{
    const int d = digital ? 3 : 2;
    DeviceSwitchDefaults m;
    m.rows = 5;
    m.labels = QStringList{QStringLiteral("AV1"), QStringLiteral("AV2"),
                           QCoreApplication::translate("Paneltables", "展台"),
                           QCoreApplication::translate("Paneltables", "电脑"),
                           QCoreApplication::translate("Paneltables", "笔记本")};
    m.startupItem = 2;
    m.systemOffBeepShown = false;
    // Row 2 holds a single 17/57/17 command, the same one used in the second aluminium row.
    m.cells = {
        row({{{17, 48, 1}, {18, 50, 1}, {19, 52, 0}, {16, 198, d}, {16, 16, d}}}),
        row({{{17, 48, 2}, {18, 50, 2}, {19, 52, 0}, {16, 198, d}, {16, 16, d}}}),
        row({{{17, 57, 17}, kNone, kNone, kNone, kNone}}),
        row({{{17, 48, 6}, {18, 50, 6}, {19, 52, 1}, {16, 198, 3}, {16, 16, 3}}}),
        row({{{17, 48, 7}, {18, 50, 7}, {19, 52, 2}, {16, 198, 3}, {16, 16, 3}}}),
    };
    return m;
}

DeviceSwitchDefaults pirakDefaults()
{
    // Only the cells are set. Rows, labels, startupItem and systemOffBeepShown keep the defaults
    // of DeviceSwitchDefaults.
    DeviceSwitchDefaults m;
    m.cells = {
        row({{{17, 48, 0}, {18, 50, 0}, {19, 52, 0}, {16, 198, 3}, {16, 16, 3}}}),
        row({{{17, 48, 1}, {18, 50, 1}, {19, 52, 0}, {16, 198, 2}, {16, 16, 2}}}),
        row({{{17, 48, 2}, {18, 50, 3}, {19, 52, 3}, {16, 198, 3}, {16, 16, 3}}}),
        row({{{17, 48, 2}, {18, 50, 2}, {19, 52, 1}, {16, 198, 3}, {16, 16, 3}}}),
        row({{{17, 48, 2}, {18, 50, 3}, {19, 52, 2}, {16, 198, 3}, {16, 16, 3}}}),
    };
    return m;
}

DeviceSwitchDefaults tolvaDefaults()
{
    DeviceSwitchDefaults m;
    m.rows = 5;
    m.labels =
        QStringList{QStringLiteral("DVD"), QCoreApplication::translate("Paneltables", "视频展台"),
                    QCoreApplication::translate("Paneltables", "数码展台"),
                    QCoreApplication::translate("Paneltables", "电脑"),
                    QCoreApplication::translate("Paneltables", "笔记本")};
    m.startupItem = 2;
    m.systemOffBeepShown = false;
    m.cells = {
        row({{{17, 48, 0}, {18, 50, 0}, {19, 52, 0}, {16, 198, 2}, {16, 16, 2}}}),
        row({{{17, 48, 2}, {18, 50, 2}, {19, 52, 0}, {16, 198, 2}, {16, 16, 2}}}),
        row({{{17, 48, 3}, {18, 50, 2}, {19, 52, 3}, {16, 198, 3}, {16, 16, 3}}}),
        row({{{17, 48, 2}, {18, 50, 2}, {19, 52, 1}, {16, 198, 3}, {16, 16, 3}}}),
        row({{{17, 48, 2}, {18, 50, 3}, {19, 52, 2}, {16, 198, 3}, {16, 16, 3}}}),
    };
    return m;
}

DeviceSwitchDefaults lumetDefaults()
{
    DeviceSwitchDefaults m;
    // Four rows. Each one leaves its fifth command slot empty.
    m.rows = 4;
    m.labels =
        QStringList{QStringLiteral("AV1"), QCoreApplication::translate("Paneltables", "展台"),
                    QCoreApplication::translate("Paneltables", "电脑"),
                    QCoreApplication::translate("Paneltables", "笔记本")};
    m.startupItem = 2;
    m.systemOffBeepShown = false;
    m.cells = {
        row({{{18, 50, 0}, {19, 52, 0}, {16, 16, 2}, {16, 198, 2}, kNone}}),
        row({{{18, 50, 3}, {19, 52, 3}, {16, 16, 2}, {16, 198, 2}, kNone}}),
        row({{{18, 50, 1}, {19, 52, 1}, {16, 16, 3}, {16, 198, 3}, kNone}}),
        row({{{18, 50, 2}, {19, 52, 2}, {16, 16, 3}, {16, 198, 3}, kNone}}),
    };
    return m;
}

DeviceSwitchDefaults lv14Defaults()
{
    DeviceSwitchDefaults m;
    // This is the only default that shows the system-off beep. Two rows of cells are given, and
    // the remaining rows keep their defaults.
    m.rows = kAluDeviceRows;
    m.labels = aluminiumDeviceLabels();
    m.startupItem = 5;
    m.systemOffBeepShown = true;
    m.cells = {
        row({{{17, 57, 6}, kNone, kNone, kNone, kNone}}),
        row({{{17, 57, 17}, kNone, kNone, kNone, kNone}}),
    };
    return m;
}

EnvironmentDefaults dovraBigEnvironmentDefaults()
{
    return environment(8, formEnvironmentLabels(),
                       {{20, 66, 69},
                        {20, 67, 69},
                        {16, 22, 111},
                        {16, 22, 112},
                        {17, 67, 1},
                        {17, 66, 1},
                        {20, 81, 6},
                        {14, 12, 0}},
                       {{20, 66, 69},
                        {20, 67, 69},
                        {16, 22, 113},
                        {16, 22, 113},
                        {17, 67, 1},
                        {17, 66, 1},
                        {20, 81, 6},
                        {14, 12, 0}});
}

EnvironmentDefaults queltEnvironmentDefaults()
{
    // This is the big-panel default with the second column of rows 6 and 7 cleared to kNone.
    EnvironmentDefaults e = dovraBigEnvironmentDefaults();
    e.second[6] = kNone;
    e.second[7] = kNone;
    return e;
}

EnvironmentDefaults dovraSmallEnvironmentDefaults()
{
    // This is the same as the big-panel default in rows 0, 1, 6 and 7. In the second column, row 6
    // takes the 14/12/0 command instead of 20/81/6.
    return environment(8, aluminiumEnvironmentLabels(),
                       {{20, 66, 69},
                        {20, 67, 69},
                        {21, 98, 1},
                        {21, 99, 1},
                        {16, 26, 1},
                        {16, 27, 1},
                        {20, 81, 6},
                        {20, 81, 7}},
                       {{20, 66, 69},
                        {20, 67, 69},
                        {21, 98, 1},
                        {21, 99, 1},
                        {16, 26, 1},
                        {16, 27, 1},
                        {14, 12, 0},
                        {20, 81, 7}});
}

EnvironmentDefaults lv14EnvironmentDefaults()
{
    // The aluminium panel shares the small panel's environment defaults.
    return dovraSmallEnvironmentDefaults();
}

EnvironmentDefaults tolvaEnvironmentDefaults()
{
    // Both columns take the same four commands.
    const std::initializer_list<std::array<int, 3>> rows = {
        {20, 66, 69}, {20, 67, 69}, {20, 81, 6}, {20, 81, 7}};
    return environment(4, platform::translated(kTolvaEnvironmentLabels), rows, rows);
}

EnvironmentDefaults lumetEnvironmentDefaults()
{
    const std::initializer_list<std::array<int, 3>> rows = {
        {20, 66, 69}, {20, 67, 69}, {21, 98, 1}, {21, 99, 1}};
    return environment(4, platform::translated(kLumetEnvironmentLabels), rows, rows);
}

// Projector row r is {16, 198, r, 16, 16, r}. For example, row 2 gives {16, 198, 2, 16, 16, 2}.
QList<QList<int>> InvProData()
{
    QList<QList<int>> rows;
    for (int r = 0; r < kProjectorRows; ++r)
        rows << QList<int>{16, 198, r, 16, 16, r};
    return rows;
}

QList<QList<int>> lv14ProjectorDefaults()
{
    QList<QList<int>> rows;
    // Each aluminium row holds 15 values: the same six as on a standard panel, followed by nine
    // zeros.
    for (int r = 0; r < kAluProjectorRows; ++r)
        rows << QList<int>{16, 198, r, 16, 16, r, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    return rows;
}

// Models 1 and 16 get fixed defaults whatever the flags. Models 6, 8, 9, 10 and 18 depend on the
// flags. Any other model gets an empty PanelDefaults.
PanelDefaults panelDefaultsFor(int model, bool digital, bool aluminium, bool big)
{
    switch (model) {
    case 1:
        return {tolvaDefaults(), tolvaEnvironmentDefaults()};
    case 16:
        return {lumetDefaults(), lumetEnvironmentDefaults()};
    case 6:
    case 8:
    case 9:
    case 10:
    case 18:
        break;
    default:
        return {};
    }
    // An aluminium panel takes the lv14 tables for any of the five flag-dependent models. Model 18
    // gets no environment default here.
    if (aluminium)
        return {lv14Defaults(),
                model == 18 ? std::nullopt : std::optional(lv14EnvironmentDefaults())};
    if (model == 18)
        return {pirakDefaults(), std::nullopt};
    // Model 6 gets device-switch defaults only. Its environment default stays empty.
    if (model == 6)
        return {big ? queltDefaults(digital) : smallPanelQueltDefaults(digital), std::nullopt};
    if (model == 8)
        return big ? PanelDefaults{queltDefaults(digital), queltEnvironmentDefaults()}
                   : PanelDefaults{smallPanelQueltDefaults(digital),
                                   dovraSmallEnvironmentDefaults()};
    // Models 9 and 10 both land here and use the same defaults.
    return big ? PanelDefaults{dovraDefaults(digital), dovraBigEnvironmentDefaults()}
               : PanelDefaults{smallPanelDovraDefaults(digital), dovraSmallEnvironmentDefaults()};
}

std::optional<DeviceSwitchDefaults> firstShowDefaults(int model, bool digital)
{
    // The big-panel defaults are used whatever the panel's size. Models 10, 1 and 16 get none
    // here.
    switch (model) {
    case 6:
    case 8:
        return queltDefaults(digital);
    case 9:
        return dovraDefaults(digital);
    case 18:
        return pirakDefaults();
    default:
        return std::nullopt;
    }
}

} // namespace console::panel
