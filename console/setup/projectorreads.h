// The projector tab's reads as data: key mode, screen link, projector
// detection, lamp counter and detect times, and the values they fill. No widgets.
#pragma once

#include "console/setup/projectorparams.h"
#include "console/setup/readchain.h"

#include <QByteArray>
#include <QString>

namespace console::projector
{

// The lamp counter as its three edits hold it.
struct LampText {
    QString hours = QStringLiteral("00");
    QString minutes = QStringLiteral("00");
    QString seconds = QStringLiteral("00");
};

// Projector switch-on and switch-off detect times (0.1 s each).
struct DetectTimes {
    int on = 0;
    int off = 0;
};

struct ProjectorValues {
    KeyMode keyMode;
    LampText lamp;
    DetectTimes detect;
};

// The key mode read (16/39): on the models with the screen link it goes on
// to the screen link (20/90) and the projector detection (16/41), which ends
// it; models 1 and 16 end with the key mode.
[[nodiscard]] QByteArray keyModeReadRequest();
// The lamp counter (20/12), a read of its own.
[[nodiscard]] QByteArray lampReadRequest();
// Detect times (16/43): one answer, read without the read watch.
[[nodiscard]] QByteArray detectTimesReadRequest();
[[nodiscard]] ReadTableOf<ProjectorValues> projectorReads();

} // namespace console::projector
