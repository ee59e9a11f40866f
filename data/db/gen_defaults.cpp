// Writes defaults.sql, the button rows a fresh installation ships with, to
// standard output; with --english, defaults_en.sql: the same rows with English
// captions, the seed of an installation whose interface speaks English. Build
// and run with the `regen_defaults` target; the output is committed so that
// building the database needs only sqlite3.
#include <array>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace
{

// One command triple; printRow writes it into the cmdN1, cmdN2 and cmdN3 columns of a slot.
struct Cmd {
    int module = 0, command = 0, parameter = 0;
};

// One CmdData row. zhu is the page: 0 holds device keys 1…11, and pages 1…11 hold each device's
// keys. id is the button, and shown goes into KeJian, set to 0 for a device key the model lacks.
struct Row {
    int zhu = 0, id = 0;
    std::string name;
    int shown = 1;
    std::vector<Cmd> cmds;
};

// Each model gets four row sets (Shuma 0/1 × TV 0/1), so the output holds 28 complete sets.
constexpr int kModels[] = {1, 6, 8, 9, 10, 16, 18};

// The English caption of every Chinese one (the console's English texts for
// the same devices and keys); captions without Chinese stay as they are.
struct Caption {
    const char* chinese;
    const char* english;
};
// Lookup is by exact string equality, so a longer caption needs its own entry even when a shorter
// one is its prefix, as with 电子锁开 beside 电子锁.
constexpr Caption kEnglishCaptions[] = {
    {"影碟机", "DVD"},
    {"录像机", "VCR"},
    {"展示台", "Presenter"},
    {"录音机", "Tape"},
    {"外接AV", "Ext. AV"},
    {"电脑", "PC"},
    {"笔记本", "Laptop"},
    {"投影机", "Projector"},
    {"环境", "Environment"},
    {"视频监视", "Monitor"},
    {"音量", "Volume"},
    {"电视", "TV"},
    {"电源", "Power"},
    {"快退", "Rewind"},
    {"快进", "Forward"},
    {"播放", "Play"},
    {"暂停", "Pause"},
    {"投影", "Projector"},
    {"上一首", "Previous"},
    {"下一首", "Next"},
    {"停止", "Stop"},
    {"出盒", "Eject"},
    {"自动搜台", "Channel scan"},
    {"频道加", "Channel +"},
    {"频道减", "Channel -"},
    {"选台", "Channels"},
    {"频率", "Frequency"},
    {"焦距远", "Focus far"},
    {"焦距近", "Focus near"},
    {"景宽", "Zoom out"},
    {"景窄", "Zoom in"},
    {"自动调焦", "Auto focus"},
    {"主灯", "Main light"},
    {"背灯", "Back light"},
    {"录音", "Record"},
    {"开机", "On"},
    {"关机", "Off"},
    {"视频", "Video"},
    {"S端子", "S-Video"},
    {"电动幕上", "Screen up"},
    {"电动幕下", "Screen down"},
    {"电脑开", "PC on"},
    {"电子锁开", "Lock open"},
    {"电子锁", "Lock"},
    {"窗帘1开", "Curtain 1 open"},
    {"窗帘1关", "Curtain 1 close"},
    {"窗帘2开", "Curtain 2 open"},
    {"窗帘2关", "Curtain 2 close"},
    {"灯光1", "Light 1"},
    {"灯光2", "Light 2"},
    {"视频设置", "Video setup"},
    {"打开监视", "Monitor on"},
    {"关闭监视", "Monitor off"},
    {"视频播放", "Player"},
    {"网络视频", "Net video"},
    {"功放", "Amplifier"},
    {"音量加", "Volume +"},
    {"音量减", "Volume -"},
    {"静音", "Mute"},
    {"标准", "Standard"},
    {"话筒加", "Mic +"},
    {"话筒减", "Mic -"},
};

// Any byte from 0x80 up counts as non-ASCII. Chinese captions always contain such bytes, while
// "V/TV", "-/--", "RGB", "A/B" and the digit captions pass through unchanged.
bool isAscii(const std::string& text)
{
    for (unsigned char c : text)
        if (c >= 0x80)
            return false;
    return true;
}

// A caption as the chosen language shows it. A Chinese caption without an
// English one stops the generator: no seed is written half translated.
std::string captionIn(const std::string& chinese, bool english)
{
    // In Chinese output every caption is returned as written.
    if (!english || isAscii(chinese))
        return chinese;
    for (const Caption& c : kEnglishCaptions)
        if (chinese == c.chinese)
            return c.english;
    std::fprintf(stderr, "gen_defaults: no English caption for %s\n", chinese.c_str());
    std::exit(1);
}
// Printed as the delay of every used command slot; unused slots get 0.
constexpr int kStepDelayMs = 100; // after each command of a list

// Command that makes the controller replay a learned infrared code for one
// kind of device (1 DVD, 2 VCR/TV, 3 presenter, 4 tape, 5 projector, 6/7
// curtains, 8 amplifier, 9 channel keys).
int irReplay(int model, int irDevice)
{
    // Traced cases: irReplay(8, 3) gives 19, irReplay(9, 2) gives 18, irReplay(16, 5) gives 16,
    // and models 6 and 18 always fall to 22.
    switch (model) {
    case 9:
    case 10:
        // On models 9 and 10 only the DVD and projector devices use 16; every other device uses
        // 18.
        return (irDevice == 1 || irDevice == 5) ? 16 : 18;
    case 8:
        switch (irDevice) {
        case 1:
            return 17;
        case 2:
        case 9:
            return 18;
        case 3:
            return 19;
        case 4:
            return 20;
        case 5:
            return 16;
        default:
            // On model 8, devices 6, 7 and 8 fall to this value.
            return 23;
        }
    case 1:
    case 16:
        return 16;
    default:
        return 22; // the replay form the panel tables use
    }
}

// The command byte comes from irReplay and the parameter is the code. For example, ir(8, 4, 70) is
// {16, 20, 70}.
Cmd ir(int model, int irDevice, int code)
{
    return {16, irReplay(model, irDevice), code};
}

// Source switching of device keys 1…7; empty where the model has no such input.
std::vector<Cmd> deviceSwitch(int model, int device, bool digital)
{
    // v only feeds the two projector commands of video-path devices; devices 6 and 7 always send
    // 3. For example, model 6, device 1, not digital ends with {16,198,2},{16,16,2}.
    const int v = digital ? 3 : 2; // video or digital path to the projector
    switch (model) {
    case 9:
    case 10:
        switch (device) {
        case 1:
            return {{17, 48, 0}, {18, 50, 0}, {19, 52, 4}, {16, 198, v}, {16, 16, v}};
        case 2:
            return {{17, 48, 1}, {18, 50, 1}, {19, 52, 4}, {16, 198, v}, {16, 16, v}};
        case 3:
            return {{17, 48, 2}, {18, 50, 3}, {19, 52, 3}, {16, 198, v}, {16, 16, v}};
        case 4:
            return {{18, 50, 3}};
        case 5:
            return {{17, 48, 3}, {18, 50, 3}, {19, 52, 4}, {16, 198, v}, {16, 16, v}};
        case 6:
            return {{17, 48, 3}, {18, 50, 2}, {19, 52, 1}, {16, 198, 3}, {16, 16, 3}};
        case 7:
            return {{17, 48, 3}, {18, 50, 3}, {19, 52, 2}, {16, 198, 3}, {16, 16, 3}};
        }
        // A device without a case reaches the empty return, such as model 18 devices 4 and 5.
        // rowsFor then hides that key and the page's 投影 row stores no commands.
        break;
    case 6:
    case 8:
        switch (device) {
        case 1:
            return {{17, 48, 1}, {18, 50, 1}, {19, 52, 0}, {16, 198, v}, {16, 16, v}};
        case 2:
            return {{17, 48, 2}, {18, 50, 2}, {19, 52, 0}, {16, 198, v}, {16, 16, v}};
        case 3:
            return {{17, 48, 3}, {18, 50, 3}, {19, 52, 3}, {16, 198, v}, {16, 16, v}};
        case 4:
            return {{18, 50, 4}, {18, 50, 4}};
        case 5:
            return {{17, 48, 5}, {18, 50, 5}, {19, 52, 0}, {16, 198, v}, {16, 16, v}};
        case 6:
            return {{17, 48, 6}, {18, 50, 6}, {19, 52, 1}, {16, 198, 3}, {16, 16, 3}};
        case 7:
            return {{17, 48, 7}, {18, 50, 7}, {19, 52, 2}, {16, 198, 3}, {16, 16, 3}};
        }
        break;
    case 18:
        switch (device) {
        case 1:
            return {{17, 48, 0}, {18, 50, 0}, {19, 52, 0}, {16, 198, 3}, {16, 16, 3}};
        case 2:
            return {{17, 48, 1}, {18, 50, 1}, {19, 52, 0}, {16, 198, 2}, {16, 16, 2}};
        case 3:
            return {{17, 48, 2}, {18, 50, 3}, {19, 52, 3}, {16, 198, 3}, {16, 16, 3}};
        case 6:
            return {{17, 48, 2}, {18, 50, 2}, {19, 52, 1}, {16, 198, 3}, {16, 16, 3}};
        case 7:
            return {{17, 48, 2}, {18, 50, 3}, {19, 52, 2}, {16, 198, 3}, {16, 16, 3}};
        }
        break;
    case 1:
        switch (device) {
        case 1:
            return {{17, 48, 0}, {18, 50, 0}, {19, 52, 0}, {16, 198, 2}, {16, 16, 2}};
        // Model 1 device 3 does not use v; the digital flag picks one of two whole lists.
        case 3:
            return digital ? std::vector<Cmd>{{17, 48, 3},
                                              {18, 50, 2},
                                              {19, 52, 3},
                                              {16, 198, 3},
                                              {16, 16, 3}}
                           : std::vector<Cmd>{
                                 {17, 48, 2}, {18, 50, 2}, {19, 52, 0}, {16, 198, 2}, {16, 16, 2}};
        case 6:
            return {{17, 48, 2}, {18, 50, 2}, {19, 52, 1}, {16, 198, 3}, {16, 16, 3}};
        case 7:
            return {{17, 48, 2}, {18, 50, 3}, {19, 52, 2}, {16, 198, 3}, {16, 16, 3}};
        }
        break;
    case 16:
        switch (device) {
        case 1:
            // Model 16 has no module-17 step and sends 16 16 before 16 198.
            return {{18, 50, 0}, {19, 52, 0}, {16, 16, 2}, {16, 198, 2}};
        case 3:
            return {{18, 50, 3}, {19, 52, 3}, {16, 16, 2}, {16, 198, 2}};
        case 6:
            return {{18, 50, 1}, {19, 52, 1}, {16, 16, 3}, {16, 198, 3}};
        case 7:
            return {{18, 50, 2}, {19, 52, 2}, {16, 16, 3}, {16, 198, 3}};
        }
        break;
    }
    return {};
}

bool hasVolume(int model)
{
    // Only model 1 hides key 11; its volume page rows are still generated.
    return model != 1;
}

std::string mainCaption(int device, bool tv)
{
    static const char* const names[] = {"影碟机", "录像机", "展示台", "录音机",   "外接AV", "电脑",
                                        "笔记本", "投影机", "环境",   "视频监视", "音量"};
    // Callers pass 1…11. Device 2 is captioned 电视 only in the TV variants.
    if (device == 2 && tv)
        return "电视";
    return names[device - 1];
}

// Digit keys 1…9, 0 on IDs 21…30 with the remote codes base+1 … base+9, base.
void addDigits(std::vector<Row>& rows, int model, int page, int irDevice, int base)
{
    for (int i = 0; i < 10; ++i) {
        // Trace: i = 0 gives digit 1 on ID 21, and i = 9 gives digit 0 on ID 30. With base 10, key
        // 1 sends code 11 and key 0 sends code 10.
        const int digit = (i + 1) % 10;
        rows.push_back(
            {page, 21 + i, std::to_string(digit), 1, {ir(model, irDevice, base + digit)}});
    }
}

void addPlayerPage(std::vector<Row>& rows, int model, int page, int irDevice, bool digital)
{
    // Codes of the DVD remote; the VCR's are 30 higher.
    const int o = irDevice == 2 ? 30 : 0;
    // DVD digits send codes 10…19; VCR digits send 40…49.
    addDigits(rows, model, page, irDevice, 10 + o);
    rows.push_back({page, 31, irDevice == 2 ? "V/TV" : "F", 1, {ir(model, irDevice, 21 + o)}});
    rows.push_back({page, 32, "-/--", 1, {ir(model, irDevice, 20 + o)}});
    rows.push_back({page, 33, "电源", 1, {ir(model, irDevice, 24 + o)}});
    rows.push_back({page, 34, "快退", 1, {ir(model, irDevice, 29 + o)}});
    rows.push_back({page, 35, "快进", 1, {ir(model, irDevice, 30 + o)}});
    rows.push_back({page, 36, "播放", 1, {ir(model, irDevice, 27 + o)}});
    rows.push_back({page, 37, "暂停", 1, {ir(model, irDevice, 28 + o)}});
    // The page number doubles as the device number, so 投影 repeats the source switch of that
    // device's main key.
    rows.push_back({page, 38, "投影", 1, deviceSwitch(model, page, digital)});
    rows.push_back({page, 39, "上一首", 1, {ir(model, irDevice, 22 + o)}});
    rows.push_back({page, 40, "下一首", 1, {ir(model, irDevice, 23 + o)}});
    rows.push_back({page, 41, "停止", 1, {ir(model, irDevice, 26 + o)}});
    rows.push_back({page, 42, "出盒", 1, {ir(model, irDevice, 25 + o)}});
}

// Page 2 of a controller with a TV tuner: the tuning windows open from 快退,
// 停止 and 出盒; the channel keys step the tuner.
void addTvPage(std::vector<Row>& rows, int model, bool digital)
{
    // Power and V/TV replay device-2 codes, but the channel keys use irDevice 9. Keys 34, 41 and
    // 42 store no commands.
    rows.push_back({2, 33, "电源", 1, {ir(model, 2, 54)}});
    rows.push_back({2, 34, "自动搜台", 1, {}});
    rows.push_back({2, 35, "V/TV", 1, {ir(model, 2, 51)}});
    rows.push_back({2, 38, "投影", 1, deviceSwitch(model, 2, digital)});
    rows.push_back({2, 39, "频道加", 1, {ir(model, 9, 8)}});
    rows.push_back({2, 40, "频道减", 1, {ir(model, 9, 9)}});
    rows.push_back({2, 41, "选台", 1, {}});
    rows.push_back({2, 42, "频率", 1, {}});
}

void addPresenterPage(std::vector<Row>& rows, int model, bool digital)
{
    // The presenter's codes lie between 61 and 69, in no key order.
    rows.push_back({3, 33, "电源", 1, {ir(model, 3, 63)}});
    rows.push_back({3, 34, "焦距远", 1, {ir(model, 3, 61)}});
    rows.push_back({3, 35, "焦距近", 1, {ir(model, 3, 62)}});
    rows.push_back({3, 36, "景宽", 1, {ir(model, 3, 69)}});
    rows.push_back({3, 37, "景窄", 1, {ir(model, 3, 68)}});
    rows.push_back({3, 38, "投影", 1, deviceSwitch(model, 3, digital)});
    rows.push_back({3, 39, "自动调焦", 1, {ir(model, 3, 66)}});
    rows.push_back({3, 40, "主灯", 1, {ir(model, 3, 65)}});
    rows.push_back({3, 41, "背灯", 1, {ir(model, 3, 64)}});
}

void addTapePage(std::vector<Row>& rows, int model, bool digital)
{
    // The tape's codes lie between 70 and 79.
    rows.push_back({4, 33, "电源", 1, {ir(model, 4, 70)}});
    rows.push_back({4, 34, "快退", 1, {ir(model, 4, 75)}});
    rows.push_back({4, 35, "快进", 1, {ir(model, 4, 76)}});
    rows.push_back({4, 36, "播放", 1, {ir(model, 4, 73)}});
    rows.push_back({4, 37, "暂停", 1, {ir(model, 4, 74)}});
    rows.push_back({4, 38, "投影", 1, deviceSwitch(model, 4, digital)});
    rows.push_back({4, 39, "A/B", 1, {ir(model, 4, 79)}});
    rows.push_back({4, 40, "录音", 1, {ir(model, 4, 77)}});
    rows.push_back({4, 41, "停止", 1, {ir(model, 4, 72)}});
    rows.push_back({4, 42, "出盒", 1, {ir(model, 4, 71)}});
}

// Projector: each key sends the RS-232 code of its row, then the learned
// infrared code, as the panel's projector keys do. 16 16 r replays learned
// projector code r on every model.
void addProjectorPage(std::vector<Row>& rows)
{
    // Keys 33…37 send parameters 0…4; S端子 sends only the replay command.
    rows.push_back({8, 33, "开机", 1, {{16, 198, 0}, {16, 16, 0}}});
    rows.push_back({8, 34, "关机", 1, {{16, 198, 1}, {16, 16, 1}}});
    rows.push_back({8, 35, "视频", 1, {{16, 198, 2}, {16, 16, 2}}});
    rows.push_back({8, 36, "RGB", 1, {{16, 198, 3}, {16, 16, 3}}});
    rows.push_back({8, 37, "S端子", 1, {{16, 16, 4}}});
}

void addEnvironmentPage(std::vector<Row>& rows, int model)
{
    // Every model gets the screen keys. Model 16 stops there, and model 1 adds only two switches
    // on 36 and 37. The others put those switches on 33 and 38 and fill 36, 37 and 39…42 with
    // curtains and lights.
    rows.push_back({9, 34, "电动幕上", 1, {{20, 66, 69}}});
    rows.push_back({9, 35, "电动幕下", 1, {{20, 67, 69}}});
    if (model == 16)
        return;
    if (model == 1) {
        rows.push_back({9, 36, "电脑开", 1, {{20, 81, 6}}});
        rows.push_back({9, 37, "电子锁开", 1, {{20, 81, 7}}});
        return;
    }
    rows.push_back({9, 33, "电脑", 1, {{20, 81, 6}}});
    rows.push_back({9, 38, "电子锁", 1, {{20, 81, 7}}});
    rows.push_back({9, 36, "窗帘1开", 1, {{16, 22, 111}}});
    rows.push_back({9, 37, "窗帘1关", 1, {{16, 22, 112}}});
    rows.push_back({9, 39, "窗帘2开", 1, {{16, 22, 115}}});
    rows.push_back({9, 40, "窗帘2关", 1, {{16, 22, 116}}});
    rows.push_back({9, 41, "灯光1", 1, {{17, 67, 1}}});
    rows.push_back({9, 42, "灯光2", 1, {{17, 66, 1}}});
}

// The monitor keys open windows and start the viewers; they store no commands.
void addMonitorPage(std::vector<Row>& rows)
{
    rows.push_back({10, 36, "视频设置", 1, {}});
    rows.push_back({10, 39, "打开监视", 1, {}});
    rows.push_back({10, 40, "关闭监视", 1, {}});
    rows.push_back({10, 41, "视频播放", 1, {}});
    rows.push_back({10, 42, "网络视频", 1, {}});
}

void addVolumePage(std::vector<Row>& rows, int model)
{
    // 功放 replays through irDevice 8. Model 16 gets no mic keys.
    rows.push_back({11, 33, "功放", 1, {ir(model, 8, 101)}});
    rows.push_back({11, 34, "音量加", 1, {{21, 98, 1}}});
    rows.push_back({11, 35, "音量减", 1, {{21, 99, 1}}});
    rows.push_back({11, 37, "静音", 1, {{21, 96, 0}}});
    rows.push_back({11, 38, "标准", 1, {{21, 96, 16}, {21, 100, 8}}});
    if (model != 16) {
        rows.push_back({11, 36, "话筒加", 1, {{16, 26, 1}}});
        rows.push_back({11, 39, "话筒减", 1, {{16, 27, 1}}});
    }
}

// Page 0 lists device keys 1…11 in order. Keys 1…7 are shown only when deviceSwitch returns
// commands for the model, key 11 follows hasVolume, and keys 8…10 are always shown. Page 2 is the
// TV page or a second player page with VCR codes.
std::vector<Row> rowsFor(int model, bool digital, bool tv)
{
    std::vector<Row> rows;
    for (int d = 1; d <= 11; ++d) {
        Row r{0, d, mainCaption(d, tv), 1, {}};
        if (d <= 7) {
            r.cmds = deviceSwitch(model, d, digital);
            r.shown = r.cmds.empty() ? 0 : 1;
        }
        if (d == 11)
            r.shown = hasVolume(model) ? 1 : 0;
        rows.push_back(r);
    }
    addPlayerPage(rows, model, 1, 1, digital);
    if (tv)
        addTvPage(rows, model, digital);
    else
        addPlayerPage(rows, model, 2, 2, digital);
    addPresenterPage(rows, model, digital);
    addTapePage(rows, model, digital);
    // Pages 5…7 carry only their 投影 key, and page 6 also a power key sending the same command as
    // the environment page's computer key.
    rows.push_back({5, 38, "投影", 1, deviceSwitch(model, 5, digital)});
    rows.push_back({6, 33, "电源", 1, {{20, 81, 6}}});
    rows.push_back({6, 38, "投影", 1, deviceSwitch(model, 6, digital)});
    rows.push_back({7, 38, "投影", 1, deviceSwitch(model, 7, digital)});
    addProjectorPage(rows);
    addEnvironmentPage(rows, model);
    addMonitorPage(rows);
    addVolumePage(rows, model);
    return rows;
}

// Every statement names all ten command slots. A row with fewer commands is padded with zeros; a
// row with 4 commands prints "0, 0, 0, 0" for slots 5…10, and commands past the tenth are not
// written.
void printRow(int model, int shuma, int tv, const Row& r, bool english)
{
    std::printf("INSERT INTO CmdData (ConXH, ZhuButtonID, ButtonID, Shuma, TV, Buttonname, KeJian");
    for (int n = 1; n <= 10; ++n)
        std::printf(", cmd%d1, cmd%d2, cmd%d3, delay%d", n, n, n, n);
    std::printf(") VALUES (%d, %d, %d, %d, %d, '%s', %d", model, r.zhu, r.id, shuma, tv,
                captionIn(r.name, english).c_str(), r.shown);
    for (int n = 0; n < 10; ++n) {
        if (n < static_cast<int>(r.cmds.size()))
            std::printf(", %d, %d, %d, %d", r.cmds[n].module, r.cmds[n].command,
                        r.cmds[n].parameter, kStepDelayMs);
        else
            std::printf(", 0, 0, 0, 0");
    }
    std::printf(");\n");
}

} // namespace

int main(int argc, char* argv[])
{
    // Only the first argument is checked; any other argument, or none, gives the Chinese output.
    const bool english = argc > 1 && std::strcmp(argv[1], "--english") == 0;
    std::printf("-- Generated by data/db/gen_defaults.cpp%s; edit the generator, not this file.\n",
                english ? " --english" : "");
    // All INSERTs sit in one transaction, so loading the output adds every row or none.
    std::printf("BEGIN TRANSACTION;\n");
    // The loops run by model, then Shuma, then TV. Each combination repeats the full row set, and
    // only the Shuma and TV columns tell the copies apart.
    for (int model : kModels)
        for (int shuma = 0; shuma <= 1; ++shuma)
            for (int tv = 0; tv <= 1; ++tv)
                for (const Row& r : rowsFor(model, shuma != 0, tv != 0))
                    printRow(model, shuma, tv, r, english);
    std::printf("COMMIT;\n");
    return 0;
}
