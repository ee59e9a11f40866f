#pragma once

#include <QString>

namespace busframe
{

// tcp:HOST:PORT → host and port; false when the text is not of that form.
bool parseTcpTarget(const QString& device, QString* host, quint16* port);

} // namespace busframe
