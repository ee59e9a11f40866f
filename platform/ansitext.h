// Text as the programs' files and the card reader store it: GB18030, the
// Chinese Windows code page's superset.
#pragma once

#include <QByteArray>
#include <QString>

namespace platform
{

[[nodiscard]] QString fromAnsi(QByteArrayView bytes);
[[nodiscard]] QByteArray toAnsi(QStringView text);

} // namespace platform
