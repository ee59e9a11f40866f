/*
 * Reads the projector code library and turns one model file into a controller write. Brands are
 * folders and models are .ini files. readProjectorCodes parses the four code texts into bytes and
 * checks them against the row size, then checks the baud rate and parity. codeWizardPlan packs the
 * codes into table rows, followed by the port-mode write.
 */
#include "console/wizards/codelibrary.h"

#include "console/setup/codetable.h"
#include "platform/inifile.h"
#include "platform/numbers.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace console::wizard
{

namespace
{
const QString kOption = QStringLiteral("Option");
const std::array<QString, kProjectorCodes> kCodeKeys = {
    QStringLiteral("Open"), QStringLiteral("Close"), QStringLiteral("Video"),
    QStringLiteral("Rgb")};
// The position in this list is the port-mode index, e.g. 9600 is index 6.
constexpr std::array<int, 11> kBaudRates = {600,  1200,  1800,  2400,  4800,  7200,
                                            9600, 19200, 38400, 57600, 115200};
// The largest row size, used when the controller's size is still 0.
constexpr int kLargestRowSize = 64;
constexpr int kRowSleepMs = 400;

} // namespace

QStringList projectorBrands(const QString& libraryDir)
{
    // A missing folder lists nothing.
    return QDir(libraryDir)
        .entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name | QDir::IgnoreCase);
}

QList<ProjectorModelFile> projectorModels(const QString& brandDir)
{
    QList<ProjectorModelFile> out;
    const QStringList files = QDir(brandDir).entryList(QDir::Files, QDir::Name | QDir::IgnoreCase);
    for (const QString& name : files)
        if (name.toLower().contains(QStringLiteral(".ini")))
            out.append({name.section(QLatin1Char('.'), 0, 0), name});
    return out;
}

std::optional<QByteArray> parseCodeText(const QString& text, int length)
{
    if (length < 0)
        return std::nullopt;
    // Length 0 accepts only empty text, which gives an empty code.
    if (length == 0)
        return text.isEmpty() ? std::optional<QByteArray>(QByteArray()) : std::nullopt;
    const QStringList values = text.split(QLatin1Char(' '));
    // Example: "02 41 03" with length 3 splits into three values; with length 4 it is refused.
    if (values.size() != length)
        return std::nullopt;
    QByteArray out;
    for (const QString& v : values) {
        // ASCII only: a full-width "０２" typed with an input method is no hex digit.
        if (!platform::isHexDigits(v))
            return std::nullopt;
        bool ok = false;
        // Only the last two digits are kept, so "102" is sent as 0x02.
        const uint n = v.right(2).toUInt(&ok, 16); // the low eight bits
        if (!ok)
            return std::nullopt;
        out.append(char(n & 0xFF));
    }
    return out;
}

ProjectorCodeLoad loadProjectorCodes(const QString& path, int rowSize)
{
    ProjectorCodeLoad load;
    if (!QFileInfo(path).isFile()) {
        load.error = QCoreApplication::translate("Codelibrary", "找不到型号文件：%1")
                         .arg(QDir::toNativeSeparators(path));
        return load;
    }
    return readProjectorCodes(platform::IniFile(path), rowSize);
}

ProjectorCodeLoad readProjectorCodes(const platform::IniFile& ini, int rowSize)
{
    ProjectorCodeLoad load;
    load.found = true;
    ProjectorCodeFile& f = load.file;
    f.explain = ini.readString(kOption, QStringLiteral("explain"), kFileNotFound);
    // One byte of each row holds the code's length, so a code may take rowSize - 1 bytes: 63 while
    // the model is unknown.
    const int longest = (rowSize > 0 ? rowSize : kLargestRowSize) - 1;
    for (int i = 0; i < kProjectorCodes; ++i) {
        const QString& key = kCodeKeys[i];
        const bool present = ini.valueExists(kOption, key);
        f.texts[i] = present ? ini.readString(kOption, key) : kFileNotFound;
        const int length = ini.readInteger(kOption, key + QStringLiteral("Length"), 0);
        // A code without its key and its length is an empty row.
        const std::optional<QByteArray> code =
            parseCodeText(present ? f.texts[i] : QString(), length);
        // Stops at the first bad code; loadedCodes then tells how many came before it.
        if (!code || code->size() > longest) {
            load.error = kLengthMismatch;
            return load;
        }
        f.codes[i] = *code;
        load.loadedCodes = i + 1;
    }
    f.baudRate = ini.readInteger(kOption, QStringLiteral("BaudRate"), 0);
    f.parity = ini.readInteger(kOption, QStringLiteral("Parity"), 0);
    // These errors come after all four codes parsed, so the codes stay in the result beside the
    // error.
    if (!baudRateIndex(f.baudRate))
        load.error = QCoreApplication::translate("Codelibrary", "波特率 %1 不是中控可用的波特率！")
                         .arg(f.baudRate);
    else if (parityName(f.parity).isEmpty())
        load.error = QCoreApplication::translate("Codelibrary", "校验位 %1 不正确，应为 0～4！")
                         .arg(f.parity);
    return load;
}

std::optional<int> baudRateIndex(int baudRate)
{
    for (int i = 0; i < int(kBaudRates.size()); ++i)
        if (kBaudRates[i] == baudRate)
            return i;
    return std::nullopt;
}

QString parityName(int parity)
{
    static const QStringList names = {QStringLiteral("None"), QStringLiteral("Odd"),
                                      QStringLiteral("Even"), QStringLiteral("Mark"),
                                      QStringLiteral("Space")};
    // Values outside 0..4 give an empty name, which callers take as invalid.
    return parity >= 0 && parity < names.size() ? names[parity] : QString();
}

int codeRowSize(int model)
{
    return codes::knownRowSize(model).value_or(0);
}

WritePlan codeWizardPlan(const ProjectorCodeFile& file, int rowSize)
{
    codes::CodeTable table;
    table.setRowSize(rowSize);
    // A size the table does not keep reads back differently and is treated like an unknown model.
    if (rowSize <= 0 || table.rowSize() != rowSize)
        return {{}, kModelUnknown};
    const std::optional<int> baud = baudRateIndex(file.baudRate);
    if (!baud || parityName(file.parity).isEmpty())
        return {{}, QCoreApplication::translate("Codelibrary", "波特率或校验位不正确！")};
    WriteSequence steps;
    for (int row = 0; row < kProjectorCodes; ++row) {
        const QByteArray& code = file.codes[row];
        if (code.size() > rowSize - 1)
            return {{}, kLengthMismatch};
        // The wizard's rows end in 0xFF where the editor's hold zeros.
        QByteArray bytes(1, char(code.size()));
        bytes.append(code);
        bytes.append(QByteArray(rowSize - bytes.size(), char(0xFF)));
        table.setRow(row, bytes);
        // Each row write is followed by a 400 ms pause before the next step.
        steps.append({codes::writeRowPayload(table, row), kRowSleepMs});
    }
    // The last step sets port mode 0 to the file's baud index and parity, with no pause after it.
    steps.append({codes::portModePayload(0, {*baud, file.parity}), 0});
    return {steps, {}};
}

} // namespace console::wizard
