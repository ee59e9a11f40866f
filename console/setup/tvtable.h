// The TV channel table of the parameter editor: frequency texts, the 2048-byte
// table image of the *.tv files and the channel payloads. No widgets.
#pragma once

#include "console/setup/readchain.h"
#include "console/setup/writesequence.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <optional>

namespace console::tvtable
{

inline constexpr int kChannels = 256;
// The image: channel c in bytes 2c (high) and 2c + 1 (low); bytes 512..2047
// carry no channels and are kept as the last loaded file had them.
inline constexpr int kImageBytes = 2048;
inline constexpr int kChannelBytes = 2 * kChannels;
// Sleeps of a range write: after each channel, and once more at the end.
inline constexpr int kRangeWriteGapMs = 300;
inline constexpr int kRangeWriteFinalMs = 500;
// Sleep after each request of a range read.
inline constexpr int kRangeReadGapMs = 250;

// The message for a channel whose frequency text is not a valid code:
// "第" + (channel + 1) + "频道的频率错误".
[[nodiscard]] QString channelError(int channel);
// The message of the single-channel write.
[[nodiscard]] QString singleError();

// A frequency text in MHz as its 16-bit code (frequency × 16); empty for text
// that is not a number, not a multiple of 1/16 MHz, negative, or 4096 MHz and more.
[[nodiscard]] std::optional<quint16> channelCode(const QString& mhzText);
// The code of channel `channel` in an image (0 past its end).
[[nodiscard]] quint16 codeAt(const QByteArray& image, int channel);

// The grid texts of channels 0..255 put into `image` (its bytes 512 on kept).
// The first invalid text gives its message and leaves the image untouched.
struct TableResult {
    QByteArray image;
    QString error;
    [[nodiscard]] bool ok() const { return error.isEmpty(); }
};
[[nodiscard]] TableResult GridToTvTable(const QStringList& texts, const QByteArray& image);

// What the grid shows for a channel of a loaded file ("00" for an empty one)
// and for a channel answered by the controller ("0" for an empty one).
[[nodiscard]] QString fileCellText(quint16 code);
[[nodiscard]] QString answerCellText(quint16 code);

// [16, 29, channel] and [16, 28, channel, high, low].
[[nodiscard]] QByteArray readRequest(int channel);
[[nodiscard]] QByteArray writeRequest(int channel, quint16 code);

// A channel read: a range read puts each answer into the grid and ends with
// its last channel; a single read puts its answer into the single-channel
// controls and ends.
struct ChannelRead {
    int rangeLast = -1;  // the last channel of a range read under way, else -1
    bool single = false; // the single-channel read is the one waiting
    // What an answer gives:
    int channel = -1;
    QString frequency;
    bool toGrid = false; // into the grid, else into the single-channel controls
    bool ended = false;  // the answer ended the read
};
// FE 16 flag 29, channel, high, low.
inline constexpr int kChannelAnswerBytes = 7;
// The one answer row (16/29).
[[nodiscard]] ReadTableOf<ChannelRead> channelReads();

// A range write of `texts` (the texts of channels 0..255): every channel of
// the range converted first, so one bad text refuses the whole write. A range
// whose first channel is past its last sends nothing and only waits the end.
[[nodiscard]] WritePlan rangeWrite(const QStringList& texts, int first, int last);

// A *.tv file's bytes as an image, or why it cannot be one. A longer file
// gives its first 2048 bytes.
struct FileResult {
    QByteArray image;
    QString error;
    [[nodiscard]] bool ok() const { return error.isEmpty(); }
};
// `bytes` holds the file's first kImageBytes + 1 bytes: a *.tv file is
// exactly kImageBytes long.
[[nodiscard]] FileResult imageFromFile(const QByteArray& bytes);

} // namespace console::tvtable
