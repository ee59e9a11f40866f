// TabSheet11 电视接收: the TV channel table, 256 channel frequencies in MHz,
// read from and written to the controller one channel or a range at a time,
// and kept in *.tv files of 2048 bytes.
#pragma once

#include "console/setup/pages/editorpage.h"
#include "console/setup/rowrangedialog.h"
#include "console/setup/tvtable.h"

class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;

namespace platform
{
class StringGrid;
}

namespace console
{

class TvTablePage : public EditorPage
{
    Q_OBJECT
public:
    TvTablePage(TSetup& editor, ConsoleContext& ctx);

    void addReadRows() override;

    void Button23Click(); // 打开 (*.tv file)
    void Button24Click(); // 保存
    void Button26Click(); // range 读取
    void Button27Click(); // range 写入
    void Button30Click(); // single 读取
    void Button31Click(); // single 写入
    // The grid's texts → TvTable; false (with its message shown) on a bad row.
    bool GridToTvTable();
    void ShowTvTable();
    void ReadTvChannel(int channel);
    // Asks for the TV channels of `range`, one a gap.
    void readTvChannels(const RowRange& range);
    [[nodiscard]] WriteCheckPlan tvChannelCheck();
    [[nodiscard]] WriteCheckPlan tvRangeCheck(const RowRange& range);

    platform::StringGrid* StringGrid3 = nullptr;
    QSpinBox* SpinEdit19 = nullptr;
    QLineEdit* Edit7 = nullptr;
    QLabel* Label119 = nullptr;
    QPushButton *Button23 = nullptr, *Button24 = nullptr, *Button26 = nullptr, *Button27 = nullptr,
                *Button30 = nullptr, *Button31 = nullptr;
    // The 2048-byte image of the *.tv files.
    QByteArray TvTable;
    // The single-channel read is the one waiting (else a range read).
    bool TvSingleRead = false;

private:
    void build();
    [[nodiscard]] std::optional<RowRange> askChannels() const;
    [[nodiscard]] QStringList gridTexts() const;
    void show(const tvtable::ChannelRead& read);

    // The last channel of a range read under way, or -1.
    int m_rangeLast = -1;
};

} // namespace console
