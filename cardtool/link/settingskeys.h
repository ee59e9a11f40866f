// Names of the files, INI sections and keys the card tool reads and writes.
#pragma once

#include <QString>

namespace cardtool::keys
{

// The card-holder list beside the executable.
inline const QString kCardFileName = QStringLiteral("info.ini");

// The card-holder list and the card backup share one layout: a count and one
// numbered entry per card ("Card1" … "CardN").
inline const QString kCardSection = QStringLiteral("CardData");
inline const QString kCardCount = QStringLiteral("TotalCardInt");
inline const QString kCardPrefix = QStringLiteral("Card");
[[nodiscard]] inline QString cardKey(int i)
{
    return kCardPrefix + QString::number(i);
}

// The module backup: one entry per memory block ("mokuai", module, + block number).
inline const QString kModuleSection = QStringLiteral("backup");
[[nodiscard]] inline QString moduleBlockKey(int block)
{
    return QStringLiteral("mokuai") + QString::number(block);
}

} // namespace cardtool::keys
