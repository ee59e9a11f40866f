// TFormDlg, asks for the first and last row of a range read or write.
#pragma once

#include <QDialog>
#include <optional>

class QLabel;
class QPushButton;
class QSpinBox;

namespace console
{

struct ConsoleContext;

// A range of rows, zero-based; first > last selects no rows.
struct RowRange {
    int first = 0;
    int last = 0;
    bool operator==(const RowRange&) const = default;
};

// Picks a range of rows for the parameter editor (code rows, TV channels).
// The caller names the two numbers and shows it modally; "确定" keeps the
// range (start − 1 and end − 1), "取消" keeps nothing.
class TFormDlg : public QDialog
{
    Q_OBJECT
public:
    static constexpr int kWidth = 240;
    static constexpr int kHeight = 150;
    static constexpr int kMaxRow = 256;

    explicit TFormDlg(ConsoleContext& ctx, QWidget* parent = nullptr);

    // Shows the dialog modally with the two captions ("开始行"/"结束行",
    // "开始频道"/"结束频道"); the range when the user confirmed it.
    [[nodiscard]] std::optional<RowRange> ask(const QString& startCaption,
                                              const QString& endCaption);

    // Clears the result and puts the spins at 1 and 4.
    void FormShow();
    void Button1Click(); // 确定
    void Button2Click(); // 取消

    // The result of the last showing, cleared by FormShow and by clearResult().
    [[nodiscard]] bool rangeChosen() const { return m_chosen; }
    [[nodiscard]] RowRange range() const { return m_range; }
    void clearResult();

    QLabel* Label1 = nullptr;
    QLabel* Label2 = nullptr;
    QSpinBox* SpinEdit1 = nullptr;
    QSpinBox* SpinEdit2 = nullptr;
    QPushButton* Button1 = nullptr;
    QPushButton* Button2 = nullptr;

protected:
    void showEvent(QShowEvent* event) override;

private:
    ConsoleContext& m_ctx;
    bool m_chosen = false;
    RowRange m_range;
};

} // namespace console
