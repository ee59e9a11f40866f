#include "platform/ansitext.h"

#include <QStringDecoder>
#include <QStringEncoder>

#include <algorithm>

namespace platform
{

namespace
{

constexpr const char* kAnsi = "GB18030";

// ASCII is the same in GB18030. Most settings files are nothing else, and
// those are read and written without the converter: it loads ICU's
// conversion tables, which a program that shows no Chinese from its files
// never needs.
bool isAscii(QByteArrayView bytes)
{
    return std::all_of(bytes.begin(), bytes.end(),
                       [](char c) { return static_cast<uchar>(c) < 0x80; });
}

bool isAscii(QStringView text)
{
    return std::all_of(text.begin(), text.end(), [](QChar c) { return c.unicode() < 0x80; });
}

} // namespace

QString fromAnsi(QByteArrayView bytes)
{
    if (isAscii(bytes))
        return QString::fromLatin1(bytes);
    // Stateless: every call stands alone; a byte that is not GB18030 becomes U+FFFD.
    QStringDecoder decoder(kAnsi, QStringConverter::Flag::Stateless);
    return decoder.decode(bytes);
}

QByteArray toAnsi(QStringView text)
{
    if (isAscii(text))
        return text.toLatin1();
    QStringEncoder encoder(kAnsi, QStringConverter::Flag::Stateless);
    return encoder.encode(text);
}

} // namespace platform
