// The controller's RS-232 code table: its 2048-byte image, the grid text of its
// rows, the range read and write of code rows, the port modes and the side
// file. No widgets.
#pragma once

#include "console/setup/readchain.h"
#include "console/setup/rowrangedialog.h"
#include "console/setup/writesequence.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <array>
#include <optional>

namespace busframe
{
class AnswerView;
}

namespace console::codes
{

inline constexpr int kImageBytes = 2048;
// Row size before any model is known.
inline constexpr int kDefaultRowSize = 64;
// Code rows the grid offers (grid rows 1..119); only those inside the image are used.
inline constexpr int kGridRows = 119;
inline constexpr int kRowGapMs = 400;
inline constexpr int kPortModes = 3;
inline constexpr int kBaudItems = 11;
inline constexpr int kParityItems = 5;
// Frame bytes before the row image in a code row answer: FE module flag
// command, then the length byte and the row number.
inline constexpr int kRowAnswerHeader = 6;

// RS-232 code row size of a model (64, 32 or 16); nothing for a model the
// editor does not know.
[[nodiscard]] std::optional<int> knownRowSize(int model);
// The same with kDefaultRowSize for an unknown model.
[[nodiscard]] int rowSizeFor(int model);

// True when the model has three RS-232 ports (the others have one).
[[nodiscard]] bool hasThreePorts(int model);

// The grid text of one code row: the length cell and the command cell.
struct RowText {
    QString length;
    QString command;
    bool operator==(const RowText&) const = default;
};

// The 2048-byte image divided into rows of `rowSize` bytes: byte 0 of a row is
// the command length L, bytes 1..L the command. Rows never reach past the image.
class CodeTable
{
public:
    [[nodiscard]] int rowSize() const { return m_rowSize; }
    // Changes the division of the image; the bytes stay where they are.
    void setRowSize(int rowSize);
    [[nodiscard]] int rowsInImage() const { return kImageBytes / m_rowSize; }
    [[nodiscard]] bool rowInImage(int row) const { return row >= 0 && row < rowsInImage(); }

    [[nodiscard]] const QByteArray& image() const { return m_image; }
    // False (and nothing changed) unless `image` is exactly kImageBytes long.
    bool setImage(const QByteArray& image);

    // The row's rowSize() bytes; empty for a row outside the image.
    [[nodiscard]] QByteArray row(int row) const;
    // Stores `bytes` (cut or zero-padded to rowSize()) as the row; false for a
    // row outside the image.
    bool setRow(int row, const QByteArray& bytes);

    // What the grid shows for the row: " LL" and " B1 B2 ..." (at most
    // rowSize() − 1 bytes); empty cells for a row outside the image.
    [[nodiscard]] RowText rowText(int row) const;

    // Takes the grid's text of every row inside the image: the length is the
    // hex number of the length cell as typed, the command the hex list of the
    // command cell (at most rowSize() − 1 bytes); bytes after the parsed ones
    // are zero. A length above rowSize() − 1 is refused with a message naming
    // the row, and then nothing changes. `rows` holds the rows from row 0;
    // rows beyond the image are ignored.
    [[nodiscard]] std::optional<QString> setFromText(const QList<RowText>& rows);

private:
    int m_rowSize = kDefaultRowSize;
    QByteArray m_image = QByteArray(kImageBytes, '\0');
};

// Message for a range that reaches past the image; nullopt when the range fits
// (a range whose first row is after its last selects no rows and fits).
[[nodiscard]] std::optional<QString> rangeError(const RowRange& range, int rowsInImage);

// [16, 197, row].
[[nodiscard]] QByteArray readRowPayload(int row);
// [16, 196, rowSize + 1, row, the row's bytes].
[[nodiscard]] QByteArray writeRowPayload(const CodeTable& table, int row);

// A port mode pair on the wire: parity index · 16 + baud index.
struct PortMode {
    int baud = 4;
    int parity = 0;
    [[nodiscard]] int byte() const { return parity * 16 + baud; }
    bool operator==(const PortMode&) const = default;
};
// The port mode write of port 0, 1 or 2.
[[nodiscard]] QByteArray portModePayload(int port, const PortMode& mode);
// The pair of a port mode byte; nullopt when either half names no item.
[[nodiscard]] std::optional<PortMode> portModeOf(quint8 value);

// The range write: each row followed by 400 ms, then 400 ms more, the first
// port mode, and on three-port models 400 ms, the second, 400 ms, the third.
// Refused (nothing sent) when the range reaches past the image.
[[nodiscard]] WritePlan rangeWrite(const CodeTable& table, const RowRange& range, int model,
                                   const std::array<PortMode, kPortModes>& modes);

// A range read of code rows, one request per answer. An answer is taken only
// while the read runs and only for the row last asked; the rows go into the
// table as they come.
class RangeRead
{
public:
    enum class Step {
        Ignored,     // not an answer to the running read
        NextRow,     // row stored; ask for nextRow()
        PortModes,   // last row stored; ask for the first port mode
        ShortAnswer, // the answer was cut short: the read ends
    };

    // Starts a read of `range`; false when no row is selected (first > last).
    bool start(const RowRange& range);
    [[nodiscard]] bool running() const { return m_running; }
    [[nodiscard]] int cursor() const { return m_cursor; }
    void stop() { m_running = false; }

    // Handles one 16/197 answer.
    Step answer(const busframe::AnswerView& answer, CodeTable& table);

private:
    bool m_running = false;
    int m_cursor = 0;
    int m_last = 0;
};

// What a port mode answer (16/193, 16/200, 16/203) asks for next.
[[nodiscard]] NextRequest nextAfterPortMode(int model, int command);

// The port modes as the read fills them: ports 1, 2 and 3.
using PortModes = std::array<PortMode, kPortModes>;
// The port mode answers (16/193, 16/200, 16/203) after the code rows: each
// takes its port's pair (a byte naming no item leaves it) and asks, by model,
// for the next port or ends the read.
[[nodiscard]] QByteArray portModeReadRequest();
[[nodiscard]] ReadTableOf<PortModes> portModeReads();

// The side file: exactly the 2048-byte image.
struct LoadResult {
    QByteArray image; // empty on failure
    QString error;
};
[[nodiscard]] LoadResult loadCodeFile(const QString& path);
// The same check of a file's bytes (`fileName` names it in the message).
[[nodiscard]] LoadResult codeImageFromFile(const QByteArray& bytes, const QString& fileName);
// Writes the image in one step; the message on failure.
[[nodiscard]] std::optional<QString> saveCodeFile(const QString& path, const QByteArray& image);
// The name to save under: ".dat" appended when the file name has no dot.
[[nodiscard]] QString withDatExtension(const QString& path);

} // namespace console::codes
