/*
 * Holds the code table logic without widgets: a 2048-byte image split into rows whose size depends
 * on the model, conversion between rows and grid text, and bus payloads for row and port-mode
 * reads and writes. rangeWrite turns a row range into a timed WritePlan of row writes then port
 * modes. RangeRead steps a range read one answer at a time, after which the port-mode reads from
 * portModeReads chain by model through nextAfterPortMode. Side files are checked to be exactly the
 * image size and saved in one atomic write.
 */
#include "console/setup/codetable.h"

#include "busframe/frame.h"
#include "console/core/commands.h"
#include "console/setup/conversions.h"
#include "platform/atomicfile.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>

namespace console::codes
{

// E.g. model 8 gives 32-byte rows, so the image holds 2048 / 32 = 64 rows. Model 6 gives 16-byte
// rows and 128 rows.
std::optional<int> knownRowSize(int model)
{
    switch (model) {
    case 6:
        return 16;
    case 8:
    case 18:
        return 32;
    case 1:
    case 9:
    case 10:
    case 16:
        return 64;
    default:
        return std::nullopt;
    }
}

int rowSizeFor(int model)
{
    return knownRowSize(model).value_or(kDefaultRowSize);
}

bool hasThreePorts(int model)
{
    return model == 9 || model == 10 || model == 16;
}

// A size of 1 or less, or one that does not divide 2048, is ignored and the old size stays. E.g.
// 48 is refused since 2048 % 48 = 32, while 16 gives 128 rows.
void CodeTable::setRowSize(int rowSize)
{
    // Only divisions of the image into whole rows.
    if (rowSize > 1 && kImageBytes % rowSize == 0)
        m_rowSize = rowSize;
}

bool CodeTable::setImage(const QByteArray& image)
{
    if (image.size() != kImageBytes)
        return false;
    m_image = image;
    return true;
}

QByteArray CodeTable::row(int r) const
{
    // The offset is computed as qsizetype from row × row size.
    return rowInImage(r) ? m_image.mid(qsizetype(r) * m_rowSize, m_rowSize) : QByteArray();
}

bool CodeTable::setRow(int r, const QByteArray& bytes)
{
    if (!rowInImage(r))
        return false;
    // The bytes are cut to the row size and then zero-padded, so the image stays exactly 2048
    // bytes. E.g. 3 bytes into a 16-byte row get 13 zeros.
    QByteArray padded = bytes.left(m_rowSize);
    padded.append(QByteArray(m_rowSize - padded.size(), '\0'));
    m_image.replace(qsizetype(r) * m_rowSize, m_rowSize, padded);
    return true;
}

RowText CodeTable::rowText(int r) const
{
    if (!rowInImage(r))
        return {};
    const QByteArray bytes = row(r);
    // The stored length byte is clamped to rowSize − 1. A raw 0xFF in a 16-byte row shows length
    // 0F and the 15 bytes after it, so the loop never reads past the row.
    const int length = std::min<int>(quint8(bytes[0]), m_rowSize - 1);
    RowText text;
    text.length = ByteToCellText(quint8(length));
    for (int i = 1; i <= length; ++i)
        text.command += ByteToCellText(quint8(bytes[i]));
    return text;
}

std::optional<QString> CodeTable::setFromText(const QList<RowText>& rows)
{
    // Edits go to a copy, so a refused row leaves the whole image unchanged. Image rows beyond
    // `rows` keep their bytes.
    const int count = std::min<int>(int(rows.size()), rowsInImage());
    QByteArray image = m_image;
    for (int r = 0; r < count; ++r) {
        // HexTextToInt gives 0 for text over three characters and skips non-hex characters.
        const int length = HexTextToInt(rows[r].length);
        if (length > m_rowSize - 1)
            return QCoreApplication::translate(
                       "Codetable", "第 %1 行的指令长度 %2 超过 %3（十六进制 %4），没有执行！")
                .arg(r + 1)
                .arg(rows[r].length.trimmed())
                .arg(m_rowSize - 1)
                .arg(QString::number(m_rowSize - 1, 16).toUpper());
        QByteArray command;
        ParseHexList(rows[r].command, command);
        // The length byte is stored as typed, whatever the number of command bytes parsed. E.g.
        // with 16-byte rows, length "3" and command "A1 B2" give 03 A1 B2 followed by 13 zeros.
        QByteArray bytes(1, char(length));
        bytes.append(command.left(m_rowSize - 1));
        bytes.append(QByteArray(m_rowSize - bytes.size(), '\0'));
        image.replace(qsizetype(r) * m_rowSize, m_rowSize, bytes);
    }
    m_image = image;
    return std::nullopt;
}

std::optional<QString> rangeError(const RowRange& range, int rowsInImage)
{
    if (range.first > range.last)
        return std::nullopt;
    // Rows are zero-based here and one-based in the message, e.g. range 60..70 with 64 rows
    // reports rows 61～71.
    if (range.first < 0 || range.last >= rowsInImage)
        return QCoreApplication::translate(
                   "Codetable", "此型号的232码表只有第 1～%1 行，所选的第 %2～%3 行超出范围，"
                                "没有发送！")
            .arg(rowsInImage)
            .arg(range.first + 1)
            .arg(range.last + 1);
    return std::nullopt;
}

QByteArray readRowPayload(int row)
{
    return busframe::payloadOf({module::Projector, command::ReadCodeRow, row});
}

QByteArray writeRowPayload(const CodeTable& table, int row)
{
    QByteArray p =
        busframe::payloadOf({module::Projector, command::WriteCodeRow, table.rowSize() + 1, row});
    p.append(table.row(row));
    return p;
}

QByteArray portModePayload(int port, const PortMode& mode)
{
    constexpr int commands[kPortModes] = {command::WritePortMode1, command::WritePortMode2,
                                          command::WritePortMode3};
    return busframe::payloadOf({module::Projector, commands[port], mode.byte()});
}

std::optional<PortMode> portModeOf(quint8 value)
{
    // The low nibble is the baud index and the high nibble the parity index. E.g. 0x14 gives baud
    // 4, parity 1, while 0x0B is refused because 11 is not below kBaudItems.
    const PortMode mode{value & 0x0F, value >> 4};
    if (mode.baud >= kBaudItems || mode.parity >= kParityItems)
        return std::nullopt;
    return mode;
}

WritePlan rangeWrite(const CodeTable& table, const RowRange& range, int model,
                     const std::array<PortMode, kPortModes>& modes)
{
    WritePlan plan;
    // A refused range gives a plan with only the error and no steps.
    if (auto error = rangeError(range, table.rowsInImage())) {
        plan.error = *error;
        return plan;
    }
    for (int row = range.first; row <= range.last; ++row)
        plan.steps.append({writeRowPayload(table, row), kRowGapMs});
    // The port modes follow after one more gap (a lone gap when no row was chosen).
    if (plan.steps.isEmpty())
        plan.steps.append({QByteArray(), kRowGapMs});
    else
        plan.steps.last().sleepAfterMs += kRowGapMs;
    // One-port models send only the first port mode, and the last step has no gap. E.g. rows 2..3
    // on a three-port model: row 2 then 400 ms, row 3 then 800 ms, port 1 then 400 ms, port 2 then
    // 400 ms, port 3.
    const int ports = hasThreePorts(model) ? kPortModes : 1;
    for (int port = 0; port < ports; ++port)
        plan.steps.append({portModePayload(port, modes[port]), port + 1 < ports ? kRowGapMs : 0});
    return plan;
}

bool RangeRead::start(const RowRange& range)
{
    m_cursor = range.first;
    m_last = range.last;
    // An empty range (first > last) leaves the read stopped.
    m_running = range.first <= range.last;
    return m_running;
}

RangeRead::Step RangeRead::answer(const busframe::AnswerView& a, CodeTable& table)
{
    if (!m_running)
        return Step::Ignored;
    // The row number comes before the row image; a chunk too short to carry
    // it is taken as this row's answer cut short.
    if (a.size() > kRowAnswerHeader - 1 && a.data(1) != m_cursor)
        return Step::Ignored;
    // A full answer needs the header plus one row, e.g. 6 + 16 = 22 bytes for 16-byte rows.
    // Anything shorter ends the read.
    if (a.size() < kRowAnswerHeader + table.rowSize()) {
        m_running = false;
        return Step::ShortAnswer;
    }
    table.setRow(m_cursor, a.bytes().mid(kRowAnswerHeader, table.rowSize()));
    ++m_cursor;
    // The cursor passes the last row only here, so PortModes is returned once per read.
    if (m_cursor > m_last) {
        m_running = false;
        return Step::PortModes;
    }
    return Step::NextRow;
}

NextRequest nextAfterPortMode(int model, int command)
{
    // The chain runs 1 → 2 → 3 on three-port models and ends after port 1 on the others; any other
    // command ends it.
    if (command == command::ReadPortMode1)
        return hasThreePorts(model)
                   ? NextRequest::request({module::Projector, command::ReadPortMode2, 0})
                   : NextRequest::complete();
    if (command == command::ReadPortMode2)
        return NextRequest::request({module::Projector, command::ReadPortMode3, 0});
    return NextRequest::complete();
}

QByteArray portModeReadRequest()
{
    return busframe::payloadOf({module::Projector, command::ReadPortMode1, 0});
}

ReadTableOf<PortModes> portModeReads()
{
    ReadTableOf<PortModes> rows;
    const int commands[kPortModes] = {command::ReadPortMode1, command::ReadPortMode2,
                                      command::ReadPortMode3};
    for (int port = 0; port < kPortModes; ++port) {
        const int cmd = commands[port];
        rows.append({module::Projector,
                     cmd,
                     {},
                     {},
                     5,
                     [port](const busframe::AnswerView& a, PortModes& modes) {
                         // A byte naming no item leaves that port's earlier mode in place.
                         if (const auto mode = portModeOf(a.data(0)))
                             modes[port] = *mode;
                     },
                     [cmd](const busframe::AnswerView&, const ConsoleState& s) {
                         // The next step is chosen from the model in the console state when the
                         // answer arrives.
                         return nextAfterPortMode(s.modelCode, cmd);
                     }});
    }
    return rows;
}

LoadResult loadCodeFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {{},
                QCoreApplication::translate("Codetable", "无法打开文件 %1：%2")
                    .arg(path, file.errorString())};
    // One byte more than the image tells a longer file from an exact one.
    return codeImageFromFile(file.read(kImageBytes + 1), QFileInfo(path).fileName());
}

LoadResult codeImageFromFile(const QByteArray& bytes, const QString& fileName)
{
    if (bytes.size() != kImageBytes)
        return {{},
                QCoreApplication::translate("Codetable",
                                            "文件 %1 不是232码表文件（应为 %2 字节），没有载入！")
                    .arg(fileName)
                    .arg(kImageBytes)};
    return {bytes, {}};
}

std::optional<QString> saveCodeFile(const QString& path, const QByteArray& image)
{
    QString error;
    if (platform::writeFileAtomically(path, image, &error))
        return std::nullopt;
    return QCoreApplication::translate("Codetable", "文件 %1 没有保存：%2").arg(path, error);
}

QString withDatExtension(const QString& path)
{
    // Only the file name is checked for a dot, so "dir.v2/table" becomes "dir.v2/table.dat" while
    // "table.bin" stays.
    return QFileInfo(path).fileName().contains(QLatin1Char('.')) ? path
                                                                 : path + QStringLiteral(".dat");
}

} // namespace console::codes
