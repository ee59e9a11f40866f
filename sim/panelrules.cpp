#include "sim/panelrules.h"

namespace sim
{

namespace
{
constexpr quint8 kPanel = 2;
constexpr int kTwoStateKeys = 29;
constexpr int kDeviceCols = 15;
constexpr int kEnvironmentCells = 48;

// A table as the panel keeps it: its byte count, then the cells.
QByteArray table(const QByteArray& cells)
{
    return QByteArray(1, char(cells.size())) + cells;
}

// The projector keys send RS-232 code r and then the learned IR code r.
QByteArray projectorCells(int rows, int cols)
{
    QByteArray cells;
    for (int r = 0; r < rows; ++r) {
        const QByteArray commands = QByteArray::fromRawData("\x10\xC6\x00\x10\x10\x00", 6);
        QByteArray row = commands;
        row[2] = char(r);
        row[5] = char(r);
        row.append(QByteArray(cols - 6, '\0'));
        cells.append(row);
    }
    return cells;
}
} // namespace

void addPanelRules(ParameterStore& store, const ControllerOptions& options)
{
    using Rule = ParameterStore::Rule;
    const bool aluminium = options.panelMaterial == 1;
    // Options, one byte each: key beep on, monitor switching off, user-defined
    // device set, default environment and projector sets, system-off beep off.
    store.addRule(Rule{kPanel, 161, 160, QByteArray(1, 0), false, 0, 3});
    store.addRule(Rule{kPanel, 163, 162, QByteArray(1, 1), false, 0, 3});
    store.addRule(Rule{kPanel, 167, 166, QByteArray(1, aluminium ? 1 : 2), false, 0, 3});
    store.addRule(Rule{kPanel, 169, 168, QByteArray(1, 0), false, 0, 3});
    store.addRule(Rule{kPanel, 171, 170, QByteArray(1, 0), false, 0, 3});
    store.addRule(Rule{kPanel, 183, 182, QByteArray(1, 1), false, 0, 3});

    // Two-state keys: 29, then one byte per key (0 two-state, 1 not).
    const QByteArray keys = table(QByteArray(kTwoStateKeys, 1));
    store.addRule(Rule{kPanel, 165, 164, keys, false, 0, 2 + int(keys.size())});

    const int deviceRows = aluminium ? 2 : 7;
    const QByteArray devices = table(QByteArray(deviceRows * kDeviceCols, '\0'));
    store.addRule(Rule{kPanel, 173, 172, devices, false, 0, 2 + int(devices.size())});

    const QByteArray projector =
        table(aluminium ? projectorCells(2, kDeviceCols) : projectorCells(4, 6));
    store.addRule(Rule{kPanel, 177, 176, projector, false, 0, 2 + int(projector.size())});

    const QByteArray environment = table(QByteArray(kEnvironmentCells, '\0'));
    store.addRule(Rule{kPanel, 175, 174, environment, false, 0, 2 + int(environment.size())});
}

} // namespace sim
