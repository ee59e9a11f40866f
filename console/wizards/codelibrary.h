// The 232Code library of projector RS-232 codes: brand folders, model files,
// a model file's four codes and serial settings, and their write into rows
// 0..3 of the controller's code table and its first port mode. No widgets.
#pragma once

#include "console/setup/writesequence.h"
#include "platform/uitext.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <array>
#include <optional>

namespace platform
{
class IniFile;
}

namespace console::wizard
{

// The codes in row order: switch on, switch off, video input, RGB input.
inline constexpr int kProjectorCodes = 4;
enum ProjectorCode { OpenCode, CloseCode, VideoCode, RgbCode };

// One model of a brand folder: the name shown and the file that holds it.
struct ProjectorModelFile {
    QString model;    // the file name up to its first "."
    QString fileName; // as found in the folder
    bool operator==(const ProjectorModelFile&) const = default;
};

// Brand folders of the library, by name; none when the folder is missing.
[[nodiscard]] QStringList projectorBrands(const QString& libraryDir);
// Model files of a brand folder: files whose name holds ".ini" in any case.
[[nodiscard]] QList<ProjectorModelFile> projectorModels(const QString& brandDir);

// A model file as read, before checks.
struct ProjectorCodeFile {
    QString explain;
    std::array<QString, kProjectorCodes> texts;    // as shown
    std::array<QByteArray, kProjectorCodes> codes; // parsed bytes
    int baudRate = 0;
    int parity = 0;
};

// The load of a model file. `loadedCodes` counts the codes that parsed before
// the first that did not (all four on success); on an error the baud rate and
// parity were not taken.
struct ProjectorCodeLoad {
    ProjectorCodeFile file;
    int loadedCodes = 0;
    bool found = false; // the file exists
    QString error;
    [[nodiscard]] bool ok() const { return error.isEmpty(); }
};

// Reads and checks one model file against the controller's code row size
// (0 while the model is unknown: only the largest row size is checked).
[[nodiscard]] ProjectorCodeLoad loadProjectorCodes(const QString& path, int codeRowSize);
// The same reading and checks of a model file's content.
[[nodiscard]] ProjectorCodeLoad readProjectorCodes(const platform::IniFile& file, int codeRowSize);

// A code text "02 41 42 43 03" of `length` values: hexadecimal numbers
// separated by single blanks, each sent as its low eight bits. Nothing when
// the number of values is not `length` or a value is not hexadecimal.
[[nodiscard]] std::optional<QByteArray> parseCodeText(const QString& text, int length);

// The port-mode index of a baud rate (600 → 0 … 115200 → 10).
[[nodiscard]] std::optional<int> baudRateIndex(int baudRate);
// "None", "Odd", "Even", "Mark" or "Space"; empty outside 0..4.
[[nodiscard]] QString parityName(int parity);

// The controller's code row size by model: 64, 32 or 16; 0 for an unknown model.
[[nodiscard]] int codeRowSize(int model);

// The write: rows 0..3 as code-row writes 400 ms apart, then port mode 1.
// Refused while the row size is unknown or when a code does not fit its row.
[[nodiscard]] WritePlan codeWizardPlan(const ProjectorCodeFile& file, int codeRowSize);

inline const QString kFileNotFound = QStringLiteral("File Not Found");
inline const platform::UiText kLengthMismatch{
    "Codelibrary", QT_TRANSLATE_NOOP("Codelibrary", "指令长度与指令整体不符合！")};
inline const platform::UiText kModelUnknown{
    "Codelibrary",
    QT_TRANSLATE_NOOP("Codelibrary",
                      "尚未读到中控型号，不知道中控的232码行长度！请先打开中控并连接。")};

} // namespace console::wizard
