/*
 * Turns busim's command line into an Options value. The option table is registered with
 * QCommandLineParser. After parsing, help and stray positional arguments are handled first.
 * ArgReader then checks each set option against its range and writes it over the defaults of a
 * fresh Options, stopping at the first bad value with its message. readController, readReader and
 * readSession each fill one part. The caller's Options is assigned only when every check passed.
 */
#include "sim/options.h"

#include <QCommandLineParser>

namespace sim
{

namespace
{

// Shown at the top of the help text; it explains the fault options in more detail than their
// one-line entries.
const char* const kDescription =
    "Simulated controller bus: a classroom AV controller (modules 2, 16, 17, 20, 21;\n"
    "version queries answered for 2 and 16 to 50) and a card reader (module 6) on\n"
    "one line.\n"
    "\n"
    "The line is a pseudo-terminal whose device path is printed as the first line\n"
    "on standard output, or with --tcp a TCP listener on 127.0.0.1 (the first line\n"
    "is then tcp:127.0.0.1:PORT). Point the programs' ports.ini at it, e.g.\n"
    "  [Ports]\n"
    "  COM1=/dev/pts/7\n"
    "Requests are FE 01 payload checksum FF; each answer goes out as one write.\n"
    "\n"
    "Fault options for tests:\n"
    "  --garbage sends one chunk of junk bytes (00 13 37 5A FE 01 A5 C3) 150 ms\n"
    "  before the first answer, so the peer sees it as a chunk of its own.\n"
    "  --split-answers writes each answer in two halves with a 150 ms pause.\n"
    "  --close-after N answers N request frames, then closes the line and exits.\n"
    "  --store-wrong M,C,B keeps payload byte B (from 0: module, command, then\n"
    "  the parameters) of every request of module M, command C with its lowest\n"
    "  bit flipped: after --store-wrong 21,109,2 a start-up write of master\n"
    "  volume 20 reads back as 21. All three numbers are decimal.\n"
    "  --no-answer M,C ignores every request of module M, command C (repeatable):\n"
    "  a read chain that asks for it stops there.\n"
    "\n"
    "The trace (--trace, on standard error) has one line per frame:\n"
    "seconds since start, then < received, > sent, ? junk dropped,\n"
    "x answer withheld by a fault option.";

// One row per option: `value` names the help placeholder and, when present, makes the option take
// an argument.
struct OptionInfo {
    const char* name;
    const char* help;
    const char* value; // nullptr: a flag
};

// Help lists options in this order. Each name later read through isSet() or value() must be
// registered here, because QCommandLineParser warns about an unknown name and treats it as unset.
const OptionInfo kOptionInfos[] = {
    {"tcp", "Listen on 127.0.0.1:<port> instead of a pseudo-terminal (0: any free port).", "port"},
    {"baud", "Pace output at the wire time of <n> baud (10 bits a byte).", "n"},
    {"latency", "Wait <ms> before answering a request.", "ms"},
    {"trace", "Trace every frame both ways on standard error.", nullptr},
    {"model", "Controller model code: 1, 6, 8, 9, 10, 16 or 18 (default 9).", "code"},
    {"model-bytes", "Raw model bytes of the model answer, e.g. 1,1,0.", "a,b,c"},
    {"digital", "Digital edition (edition bit 0).", nullptr},
    {"network", "Network edition (edition bit 1).", nullptr},
    {"tv", "TV module fitted (edition bit 2).", nullptr},
    {"tv-scan-finds", "Channels a TV channel search finds and reports (default 6).", "n"},
    {"memory-seed", "Seed of the controller memory's start contents (default 1).", "n"},
    {"memory-dump",
     "Write the controller memory's blocks to <file> at start and after every "
     "block write.",
     "file"},
    {"pace-requests",
     "With --baud, take a request as arrived when its last byte would have "
     "crossed the wire.",
     nullptr},
    {"write-protect", "Write-protection byte: 0 on, 255 off (default 255).", "byte"},
    {"firmware", "Controller firmware version (default 7.2.1).", "a.b.c"},
    {"module-version", "Version of module 2 or 16-50, e.g. 16=1.4.0 (repeatable).", "m=a.b.c"},
    {"panel", "Wall panel material: standard or aluminium (default standard).", "kind"},
    {"keys", "Wall panel key count, 0-99 (default 48).", "n"},
    {"startup-device", "Start-up device number reported with the panel (default 1).", "n"},
    {"master", "Master volume at start, 0-31 (default 16).", "n"},
    {"mic", "Microphone volume at start, 0-31 (default 8).", "n"},
    {"learn-fails", "An infrared learning session ends in failure (default: success).", nullptr},
    {"lamp-seconds", "Projector lamp counter at start, 0-16777215 seconds (default 0).", "n"},
    {"lamp-step", "Seconds the lamp counter gains after each read of it (default 0).", "n"},
    {"no-controller", "No controller on the line (a reader alone).", nullptr},
    {"no-reader", "No card reader on the line (a controller alone).", nullptr},
    {"reader-version", "Card reader version (default 1.2.3).", "a.b.c"},
    {"reader-note", "Text sent after the reader's version (ASCII).", "text"},
    {"cards", "Basic cards stored at start.", "n"},
    {"records", "Swipe records stored at start.", "n"},
    {"schedules", "Schedule cards stored at start.", "n"},
    {"card-capacity", "Basic cards the reader holds (default 1000).", "n"},
    {"schedule-capacity", "Schedule cards the reader holds (default 500).", "n"},
    {"swipe-every", "A stored card is swiped at the reader every <ms>.", "ms"},
    {"present-every", "A card the reader does not store is held to it every <ms>.", "ms"},
    {"answer-probe", "Answer probes (command 7) only from the <n>-th on.", "n"},
    {"lose-every", "Lose every <k>-th answer.", "k"},
    {"split-answers", "Split each answer with a pause longer than 100 ms.", nullptr},
    {"garbage", "Send a chunk of junk before the first answer.", nullptr},
    {"close-after", "Close the line after <n> request frames.", "n"},
    {"store-wrong",
     "Keep payload byte <b> of requests <m>,<c> with its lowest bit flipped (see above).", "m,c,b"},
    {"no-answer", "Ignore requests of module <m>, command <c> (repeatable).", "m,c"},
};

// Each reader leaves its target untouched when the option is absent, so defaults already in the
// struct survive. On a bad value it stores the message and returns false, so callers can chain
// checks.
class ArgReader
{
public:
    ArgReader(const QCommandLineParser& p, QString* error) : m_p(p), m_error(error) {}

    bool integer(const char* name, int lo, int hi, int* out)
    {
        // An absent option counts as success with *out unchanged.
        if (!m_p.isSet(QLatin1String(name)))
            return true;
        bool ok = false;
        // Decimal only: "0x10" or "12ms" set ok to false.
        const int v = m_p.value(QLatin1String(name)).toInt(&ok);
        // Bounds are inclusive: with --keys, 99 is accepted and 100 rejected.
        if (!ok || v < lo || v > hi)
            return fail(QStringLiteral("--%1 takes a number from %2 to %3")
                            .arg(QLatin1String(name))
                            .arg(lo)
                            .arg(hi));
        *out = v;
        return true;
    }

    template <typename T> bool byteValue(const char* name, T* out, int hi = 255)
    {
        // Starts from the current value, so an absent option writes the default back. The
        // narrowing to T happens only after the value is kept within 0 to hi.
        int v = *out;
        if (!integer(name, 0, hi, &v))
            return false;
        *out = T(v);
        return true;
    }

    bool bytes3(const QString& text, QChar sep, std::array<quint8, 3>* out)
    {
        const QStringList parts = text.split(sep);
        if (parts.size() != 3)
            return false;
        for (int i = 0; i < 3; ++i) {
            bool ok = false;
            const uint v = parts[i].trimmed().toUInt(&ok);
            if (!ok || v > 255)
                return false;
            (*out)[i] = quint8(v);
        }
        return true;
    }

    bool triple(const char* name, QChar sep, std::array<quint8, 3>* out)
    {
        if (!m_p.isSet(QLatin1String(name)))
            return true;
        if (!bytes3(m_p.value(QLatin1String(name)), sep, out))
            return fail(QStringLiteral("--%1 takes three numbers 0-255 separated by '%2'")
                            .arg(QLatin1String(name), sep));
        return true;
    }

    // Returns false, so `return r.fail(...)` records the message and signals failure in one step.
    bool fail(const QString& text)
    {
        *m_error = text;
        return false;
    }

private:
    const QCommandLineParser& m_p;
    QString* m_error;
};

bool readController(const QCommandLineParser& p, ArgReader& r, ControllerOptions* c)
{
    // --model is read first, so --model-bytes, read next, overrides it when both are given.
    if (p.isSet(QStringLiteral("model"))) {
        bool ok = false;
        const auto bytes = modelBytesForCode(p.value(QStringLiteral("model")).toInt(&ok));
        // A non-number clears ok, and a code with no bytes entry is rejected too.
        if (!ok || !bytes)
            return r.fail(QStringLiteral("--model takes 1, 6, 8, 9, 10, 16 or 18"));
        c->modelBytes = *bytes;
    }
    if (!r.triple("model-bytes", QLatin1Char(','), &c->modelBytes))
        return false;
    // Edition flags are ORed in, so giving several combines their bits.
    if (p.isSet(QStringLiteral("digital")))
        c->edition |= edition::kDigital;
    if (p.isSet(QStringLiteral("network")))
        c->edition |= edition::kNetwork;
    if (p.isSet(QStringLiteral("tv")))
        c->edition |= edition::kTv;
    // The chain stops at the first bad option and keeps its message. --master and --mic are capped
    // at 31; the others use the full byte range.
    if (!r.byteValue("write-protect", &c->writeProtect) ||
        !r.triple("firmware", QLatin1Char('.'), &c->firmware) ||
        !r.integer("keys", 0, 99, &c->panelKeys) ||
        !r.integer("tv-scan-finds", 0, TvRules::kMaxChannels, &c->tv.scanFinds) ||
        !r.byteValue("startup-device", &c->startupDevice) ||
        !r.byteValue("master", &c->masterVolume, 31) || !r.byteValue("mic", &c->micVolume, 31))
        return false;
    for (const QString& mv : p.values(QStringLiteral("module-version"))) {
        // Splits at the first '='. With none, eq is -1, which the check below rejects. Example:
        // "16=1.4.0" gives module 16 and version 1, 4, 0.
        const qsizetype eq = mv.indexOf(QLatin1Char('='));
        bool ok = false;
        const uint module = mv.left(eq).toUInt(&ok);
        Version v{};
        if (eq < 0 || !ok || module > 255 || !r.bytes3(mv.mid(eq + 1), QLatin1Char('.'), &v))
            return r.fail(QStringLiteral("--module-version takes module=a.b.c, e.g. 16=1.4.0"));
        // Other codes belong to no controller module; 6 is the card reader.
        if (!c->modules.contains(quint8(module)))
            return r.fail(QStringLiteral("--module-version takes module 2 or 16 to 50"));
        c->moduleVersions.insert(quint8(module), v);
    }
    // integer() works on int, so the seed passes through one. Its range is therefore 0 to
    // 0x7FFFFFFF, and 0 makes seeded() fall back to its own start state.
    int seed = int(c->memory.seed);
    if (!r.integer("memory-seed", 0, 0x7FFFFFFF, &seed))
        return false;
    c->memory.seed = quint32(seed);
    if (p.isSet(QStringLiteral("memory-dump")))
        c->memory.dumpFile = p.value(QStringLiteral("memory-dump"));
    if (p.isSet(QStringLiteral("store-wrong"))) {
        std::array<quint8, 3> v{};
        // Byte indices 0 and 1 are the module and command, so only parameter bytes from 2 on are
        // allowed.
        if (!r.bytes3(p.value(QStringLiteral("store-wrong")), QLatin1Char(','), &v) || v[2] < 2)
            return r.fail(QStringLiteral("--store-wrong takes module,command,byte with byte 2 "
                                         "or more (a parameter byte), e.g. 21,109,2"));
        c->storeWrong = ControllerOptions::StoreWrong{v[0], v[1], v[2]};
    }
    // Each --no-answer occurrence adds one pair. A missing part reads as empty and fails toUInt,
    // and a third part fails the size check.
    for (const QString& pair : p.values(QStringLiteral("no-answer"))) {
        const QStringList parts = pair.split(QLatin1Char(','));
        bool okModule = false;
        bool okCommand = false;
        const uint module = parts.value(0).trimmed().toUInt(&okModule);
        const uint command = parts.value(1).trimmed().toUInt(&okCommand);
        if (parts.size() != 2 || !okModule || !okCommand || module > 255 || command > 255)
            return r.fail(QStringLiteral("--no-answer takes module,command, e.g. 21,110"));
        c->unanswered.append({quint8(module), quint8(command)});
    }
    if (p.isSet(QStringLiteral("panel"))) {
        const QString kind = p.value(QStringLiteral("panel"));
        // Both spellings map to material 1, which the panel rules treat as aluminium.
        if (kind == QLatin1String("standard"))
            c->panelMaterial = 0;
        else if (kind == QLatin1String("aluminium") || kind == QLatin1String("aluminum"))
            c->panelMaterial = 1;
        else
            return r.fail(QStringLiteral("--panel takes standard or aluminium"));
    }
    return true;
}

bool readReader(const QCommandLineParser& p, ArgReader& r, ReaderOptions* o)
{
    if (!r.triple("reader-version", QLatin1Char('.'), &o->version))
        return false;
    if (p.isSet(QStringLiteral("reader-note")))
        o->note = p.value(QStringLiteral("reader-note")).toLatin1();
    // Item counts and capacities share the two-byte limit.
    constexpr int kMaxItems = 65535; // item numbers are two bytes
    return r.integer("cards", 0, kMaxItems, &o->seedCards) &&
           r.integer("records", 0, kMaxItems, &o->seedRecords) &&
           r.integer("schedules", 0, kMaxItems, &o->seedSchedules) &&
           r.integer("card-capacity", 0, kMaxItems, &o->cardCapacity) &&
           r.integer("schedule-capacity", 0, kMaxItems, &o->scheduleCapacity);
}

bool readSession(ArgReader& r, SessionOptions* s)
{
    // --latency is capped at 10 minutes; --answer-probe starts at 1 while the others allow 0.
    constexpr int kMaxMs = 600000;
    return r.integer("baud", 0, 4000000, &s->baud) &&
           r.integer("latency", 0, kMaxMs, &s->latencyMs) &&
           r.integer("answer-probe", 1, 1000000, &s->answerProbe) &&
           r.integer("lose-every", 0, 1000000, &s->loseEvery) &&
           r.integer("close-after", 0, 1000000, &s->closeAfter);
}

} // namespace

ParseResult parseOptions(const QStringList& args, Options* options, QString* message)
{
    QCommandLineParser p;
    p.setApplicationDescription(QString::fromLatin1(kDescription));
    // Kept so the help check below can test it.
    const QCommandLineOption help = p.addHelpOption();
    for (const OptionInfo& s : kOptionInfos) {
        if (s.value)
            p.addOption(
                {QLatin1String(s.name), QString::fromLatin1(s.help), QLatin1String(s.value)});
        else
            p.addOption({QLatin1String(s.name), QString::fromLatin1(s.help)});
    }
    // parse() rather than process(), so unknown options and missing values come back as an Error
    // result instead of ending the program.
    if (!p.parse(args)) {
        *message = p.errorText();
        return ParseResult::Error;
    }
    // addHelpOption() also registers --help-all, which parse() accepts without
    // acting on it.
    if (p.isSet(help) || p.isSet(QStringLiteral("help-all"))) {
        *message = p.helpText();
        return ParseResult::Help;
    }
    // busim takes no positional arguments; the first one is named in the message.
    if (!p.positionalArguments().isEmpty()) {
        *message = QStringLiteral("unexpected argument: %1").arg(p.positionalArguments().first());
        return ParseResult::Error;
    }

    Options o;
    ArgReader r(p, message);
    int port = 0;
    // The flag and its value are read separately, so "--tcp 0" selects TCP on any free port.
    o.tcp = p.isSet(QStringLiteral("tcp"));
    if (!r.integer("tcp", 0, 65535, &port))
        return ParseResult::Error;
    o.tcpPort = quint16(port);
    o.trace = p.isSet(QStringLiteral("trace"));
    o.controller = !p.isSet(QStringLiteral("no-controller"));
    o.reader = !p.isSet(QStringLiteral("no-reader"));
    o.session.splitAnswers = p.isSet(QStringLiteral("split-answers"));
    o.session.garbage = p.isSet(QStringLiteral("garbage"));
    o.controllerOptions.learnFails = p.isSet(QStringLiteral("learn-fails"));
    int lampSeconds = 0;
    int lampStep = 0;
    // The limit 0xFFFFFF is the 16777215 named in the option's help.
    if (!r.integer("lamp-seconds", 0, 0xFFFFFF, &lampSeconds) ||
        !r.integer("lamp-step", 0, 0xFFFFFF, &lampStep))
        return ParseResult::Error;
    o.controllerOptions.lampSeconds = quint32(lampSeconds);
    o.controllerOptions.lampStepSeconds = quint32(lampStep);
    o.session.paceRequests = p.isSet(QStringLiteral("pace-requests"));
    // The order only decides which error is reported when several options are wrong.
    if (!readController(p, r, &o.controllerOptions) || !readReader(p, r, &o.readerOptions) ||
        !readSession(r, &o.session) || !r.integer("swipe-every", 0, 3600000, &o.swipeEveryMs) ||
        !r.integer("present-every", 0, 3600000, &o.presentEveryMs))
        return ParseResult::Error;
    // Checked last, after every value has parsed.
    if (!o.controller && !o.reader) {
        *message = QStringLiteral("--no-controller and --no-reader leave nothing on the line");
        return ParseResult::Error;
    }
    *options = o;
    // `*options` was written just above and only on this path; Help and Error leave it as the
    // caller had it.
    return ParseResult::Ok;
}

} // namespace sim
