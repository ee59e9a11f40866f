// The entry of the line module: LinePort finds it by this name.
#include "busframe/plugin/qtlineport.h"

#include <QtGlobal>

extern "C" Q_DECL_EXPORT busframe::SerialPort* classroom_line_create_port()
{
    return new busframe::QtLinePort;
}
