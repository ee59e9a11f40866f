// The controller's security settings: the four flag bytes of the security
// inputs and the linkage commands run when an input triggers. No widgets.
#pragma once

#include "console/setup/readchain.h"
#include "console/setup/writesequence.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <array>

namespace console::security
{

inline constexpr int kInputs = 8; // bit order of every flag byte
inline constexpr int kFlagRows = 4;
inline constexpr int kLinkageRows = 10; // the eight inputs, alarm, disarm
inline constexpr int kLinkageCols = 6;  // command 1 bytes 1..3, command 2 bytes 1..3
inline constexpr int kLinkageBlock = kLinkageRows * kLinkageCols;
inline constexpr int kLinkageSleepMs = 500;
// Frame bytes of the answers: FE 20 flag command, then the data.
inline constexpr int kFlagAnswerLength = 10;
inline constexpr int kLinkageAnswerLength = 5 + kLinkageBlock;
inline constexpr int kFirstLinkageByte = 5;

// Flag rows in the order the write sends them.
enum FlagRow {
    Reversed = 0, // 状态反向
    Enabled = 1,  // 防区有效
    Armed24h = 2, // 24小时布防
    Initial = 3,  // 初始状态
};
// Frame byte of each row in the flag answer (bytes 4 and 6 carry nothing of ours).
inline constexpr std::array<int, kFlagRows> kFlagAnswerBytes = {7, 8, 9, 5};

using FlagBytes = std::array<quint8, kFlagRows>;
using FlagBoxes = std::array<std::array<bool, kInputs>, kFlagRows>;

// Security inputs in bit order: 门磁, 投影1, ..., 防区4.
[[nodiscard]] QStringList inputNames();
[[nodiscard]] QStringList flagRowCaptions();

// Each row's boxes as one byte, bit 0 first.
[[nodiscard]] FlagBytes packFlags(const FlagBoxes& boxes);
// [20, 21, the four bytes in row order], nothing slept after it.
[[nodiscard]] WritePlan flagWrite(const FlagBytes& bytes);
// The four row bytes of a flag answer (the whole frame).
[[nodiscard]] FlagBytes flagsFromAnswer(const QByteArray& frame);

// Row names of the linkage grid (the inputs, then 报警 and 撤消) and its headers.
[[nodiscard]] QStringList linkageRowNames();
[[nodiscard]] QStringList linkageColumnHeaders();
// [20, 19, 60, 60 bytes] and a 500 ms sleep from the 60 decimal cells, row by
// row; or a message naming the first cell whose value does not fit a byte.
[[nodiscard]] WritePlan linkageWrite(const QStringList& cells);
[[nodiscard]] QString linkageCellName(int index);
// The 60 cells of a linkage answer (the whole frame), decimal.
[[nodiscard]] QStringList linkageFromAnswer(const QByteArray& frame);

// What the security tab's reads fill: the four flag rows and the 60 linkage cells.
struct SecurityValues {
    FlagBytes flags{};
    QStringList linkage;
};
// The flags (20/22) and the linkage (20/20), one answer each that ends the
// read; only the security firmware answers them (otherwise they are the
// alarm flags of the start-up tab).
[[nodiscard]] ReadTableOf<SecurityValues> reads();

} // namespace console::security
