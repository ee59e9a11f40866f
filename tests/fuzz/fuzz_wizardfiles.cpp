// The setup wizards' files of any content, read both ways: as SetUpModel.ini
// (the template list and each template) and as a 232Code model file (for
// every code row size). Each is refused or gives what the controller takes.
#include "console/wizards/codelibrary.h"
#include "console/wizards/setuptemplates.h"
#include "fuzzsupport.h"
#include "platform/inifile.h"

namespace
{

using namespace console::wizard;

// A template list holds at most kMaxTemplates entries, and a refused one holds none. Its sections
// must run Model1, Model2 and on, in list order. Each template that parses must have its table as
// the tail of the first write step's payload.
void templates(const platform::IniFile& ini)
{
    const TemplateList read = readTemplateList(ini);
    fuzzsupport::check(read.entries.size() <= kMaxTemplates, "a list of bounded length");
    fuzzsupport::check(read.ok() || read.entries.isEmpty(), "a refused file lists nothing");
    const QList<TemplateEntry>& list = read.entries;
    for (qsizetype i = 0; i < list.size(); ++i) {
        fuzzsupport::check(list[i].section == QStringLiteral("Model%1").arg(i + 1),
                           "templates in order");
        const ParsedTemplate t = parseTemplate(ini, list[i].section);
        fuzzsupport::check(t.badKeys.size() <= kTemplateKeys, "bad keys");
        if (!t.ok())
            continue;
        const QByteArray table = templateWriteSequence(t.table).front().payload;
        fuzzsupport::check(table.endsWith(QByteArray(reinterpret_cast<const char*>(t.table.data()),
                                                     kTemplateTableBytes)),
                           "the template's table is written as parsed");
    }
}

void codeFile(const platform::IniFile& ini)
{
    // Row size 0 is read too: such a file may load with codes of up to 63 bytes, but it must not
    // give a write plan. For 16, 32 or 64, each code must be at least one byte shorter than the
    // row (31 bytes at most for 32), and a loaded file must plan.
    for (const int rowSize : {0, 16, 32, 64}) {
        const ProjectorCodeLoad load = readProjectorCodes(ini, rowSize);
        fuzzsupport::check(load.loadedCodes >= 0 && load.loadedCodes <= kProjectorCodes,
                           "codes loaded");
        if (!load.ok())
            continue;
        const int longest = (rowSize > 0 ? rowSize : 64) - 1;
        for (const QByteArray& code : load.file.codes)
            fuzzsupport::check(code.size() <= longest, "a code fits its row");
        const console::WritePlan plan = codeWizardPlan(load.file, rowSize);
        fuzzsupport::check(plan.ok() == (rowSize > 0), "a loaded file can be written");
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    fuzzsupport::ensureApplication(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // One parse of the input serves both readers, the template list and the code file.
    const platform::IniFile ini = platform::IniFile::fromBytes(fuzzsupport::bytes(data, size));
    templates(ini);
    codeFile(ini);
    return 0;
}
