/*
 * Converts the TV channel table between grid texts, the byte image of a *.tv file and controller
 * payloads, with each channel a 16-bit code stored high byte first. GridToTvTable and rangeWrite
 * convert every text through channelCode and give up at the first bad one. channelReads decodes
 * answers back into text for the grid or the single-channel controls.
 */
#include "console/setup/tvtable.h"

#include "busframe/frame.h"
#include "console/core/commands.h"
#include "console/tv/tvtuning.h"
#include <QCoreApplication>

namespace console::tvtable
{

QString channelError(int channel)
{
    return QCoreApplication::translate("Tvtable", "第%1频道的频率错误").arg(channel + 1);
}

QString singleError()
{
    return QCoreApplication::translate("Tvtable", "输入频率不正确");
}

std::optional<quint16> channelCode(const QString& mhzText)
{
    return tv::frequencyCode(mhzText);
}

quint16 codeAt(const QByteArray& image, int channel)
{
    // Channel c sits at bytes 2c and 2c+1, e.g. channel 3 at 6 and 7; a negative channel or an
    // image too short for both bytes gives 0.
    const qsizetype at = qsizetype(channel) * 2;
    if (channel < 0 || at + 1 >= image.size())
        return 0;
    return quint16(quint8(image[at]) << 8 | quint8(image[at + 1]));
}

TableResult GridToTvTable(const QStringList& texts, const QByteArray& image)
{
    // The copy leaves `image` intact for the error return, and resize pads a short image with
    // zeros or cuts a long one to 2048 bytes.
    QByteArray out = image;
    out.resize(kImageBytes, '\0');
    for (int c = 0; c < kChannels; ++c) {
        const std::optional<quint16> code = channelCode(texts.value(c));
        if (!code)
            return {image, channelError(c)};
        // High byte first: code 0x1234 becomes 0x12 then 0x34.
        out[2 * c] = char(*code >> 8);
        out[2 * c + 1] = char(*code & 0xFF);
    }
    return {out, {}};
}

QString fileCellText(quint16 code)
{
    return code == 0 ? QStringLiteral("00") : tv::frequencyText(code);
}

QString answerCellText(quint16 code)
{
    return tv::frequencyText(code);
}

QByteArray readRequest(int channel)
{
    return busframe::payloadOf({module::Projector, command::TvReadTableChannel, channel});
}

QByteArray writeRequest(int channel, quint16 code)
{
    return busframe::payloadOf(
        {module::Projector, command::TvWriteTableChannel, channel, code >> 8, code & 0xFF});
}

WritePlan rangeWrite(const QStringList& texts, int first, int last)
{
    WritePlan plan;
    for (int c = first; c <= last; ++c) {
        const std::optional<quint16> code = channelCode(texts.value(c));
        // Returning empty steps drops any steps already built, so nothing of the range is written.
        if (!code)
            return {{}, channelError(c)};
        plan.steps.append({writeRequest(c, *code), kRangeWriteGapMs});
    }
    // The closing step has an empty payload, so it sends nothing and only waits
    // kRangeWriteFinalMs.
    plan.steps.append({QByteArray(), kRangeWriteFinalMs});
    return plan;
}

FileResult imageFromFile(const QByteArray& bytes)
{
    if (bytes.size() < kImageBytes)
        return {{},
                QCoreApplication::translate("Tvtable", "文件长度不足 %1 字节，不是电视频道表文件！")
                    .arg(kImageBytes)};
    if (bytes.size() > kImageBytes)
        return {{},
                QCoreApplication::translate("Tvtable", "文件长度超过 %1 字节，不是电视频道表文件！")
                    .arg(kImageBytes)};
    return {bytes, {}};
}

ReadTableOf<ChannelRead> channelReads()
{
    return {{module::Projector,
             command::TvReadTableChannel,
             {},
             {},
             kChannelAnswerBytes,
             [](const busframe::AnswerView& a, ChannelRead& r) {
                 r.channel = a.data(0);
                 r.frequency = answerCellText(quint16(a.data(1) << 8 | a.data(2)));
                 // With rangeLast 12, answers for 10 and 11 go to the grid unended, and the one
                 // for 12 ends the read and clears rangeLast. With no range and single set, the
                 // answer goes to the single-channel controls and ends at once.
                 r.toGrid = r.rangeLast >= 0 || !r.single;
                 r.ended = !r.toGrid || r.channel == r.rangeLast;
                 if (r.toGrid && r.ended)
                     r.rangeLast = -1;
             },
             {}}};
}

} // namespace console::tvtable
