// busim's projector side of module 16 and 20: key mode, screen link and
// projector detection, detect times, lamp counter, the RS-232 code table with
// its port modes, and infrared learning.
#pragma once

#include "sim/paramstore.h"

#include <QByteArray>
#include <QList>
#include <array>

namespace sim
{

struct ProjectorOptions {
    // Bytes of one RS-232 code row: 64, 32 or 16 by model.
    int codeRowSize = 64;
    // A learning session ends in failure instead of success.
    bool learnFails = false;
    // The lamp counter at start (24 bits kept), and the seconds it gains
    // after each read of it.
    quint32 lampSeconds = 0;
    quint32 lampStepSeconds = 0;
};

// RS-232 code row size of the model whose model answer bytes are `modelBytes`.
[[nodiscard]] int codeRowSizeFor(const std::array<quint8, 3>& modelBytes);

// Adds the read/write pairs that are plain stored values (key mode, screen
// link, detection, detect times, port modes) to `store`.
void addProjectorRules(ParameterStore& store);

// The parts that are not one stored value per command: the lamp counter
// (written in three bytes, read as one number), the code table (a 2048-byte
// image written and read a row at a time) and infrared learning (progress,
// then the result).
class ProjectorRules
{
public:
    static constexpr int kImageBytes = 2048;

    explicit ProjectorRules(ProjectorOptions options);

    bool handle(const QByteArray& payload, QList<QByteArray>* answers);
    [[nodiscard]] int payloadLength(quint8 module, quint8 command) const;

    [[nodiscard]] const QByteArray& codeImage() const { return m_image; }
    [[nodiscard]] quint32 lampSeconds() const { return m_lampSeconds; }
    // Key code of the last learn and test requests, -1 before any.
    [[nodiscard]] int lastLearned() const { return m_lastLearned; }
    [[nodiscard]] int lastTested() const { return m_lastTested; }

private:
    bool handleProjector(quint8 command, const QByteArray& payload, QList<QByteArray>* answers);
    bool handleMain(quint8 command, const QByteArray& payload, QList<QByteArray>* answers);

    ProjectorOptions m_options;
    QByteArray m_image = QByteArray(kImageBytes, '\0');
    quint32 m_lampSeconds = 0;
    int m_lastLearned = -1;
    int m_lastTested = -1;
};

} // namespace sim
