// The check after a write: snapshots of a tab's fields before the write and
// after its read chain, and the report of what differs. No widgets.
#pragma once

#include "platform/uitext.h"

#include <QList>
#include <QString>
#include <functional>

namespace console::writecheck
{

inline const platform::UiText kPassedText{"WriteCheck",
                                          QT_TRANSLATE_NOOP("WriteCheck", "校验通过")};
inline const platform::UiText kNotCheckedText{
    "WriteCheck", QT_TRANSLATE_NOOP("WriteCheck", "校验未完成：未能读回全部数据（读取超时或出错），"
                                                  "无法确认写入的数据是否已保存在中控里。")};

// One field of a tab as the write understands it: `value` gives the text of
// the value the write would send for it (a number as the read shows it, a
// box as 勾选/未勾选), so that a typed "007" and a read-back "7" are equal.
struct Field {
    QString key;   // unique within the tab (the control's name, a grid cell)
    QString label; // what the user sees: "主音量", "开机指令 第2行 命令"
    std::function<QString()> value;
};

struct FieldValue {
    QString key;
    QString label;
    QString value;
    bool operator==(const FieldValue&) const = default;
};
using Snapshot = QList<FieldValue>;

[[nodiscard]] Snapshot takeSnapshot(const QList<Field>& fields);

struct Difference {
    QString tab;
    QString label;
    QString written;
    QString read;
    bool operator==(const Difference&) const = default;
};

enum class Outcome {
    Passed,     // every field read back as written
    Differs,    // at least one field read back otherwise
    NotChecked, // the read did not complete: nothing can be said
};

struct Report {
    QString tab;
    Outcome outcome = Outcome::NotChecked;
    QList<Difference> differences; // in the order of the written snapshot
};

// Text shown for a field the read-back snapshot lacks.
inline const platform::UiText kMissingText{"WriteCheck",
                                           QT_TRANSLATE_NOOP("WriteCheck", "（未读回）")};

// Compares what was written with what the read chain brought back. A read
// that did not complete is NotChecked whatever the fields show, since the
// controls may hold a mix of old and new values.
[[nodiscard]] Report compare(const QString& tab, const Snapshot& written, const Snapshot& read,
                             bool readCompleted);

// One check under way: the snapshot taken before the write, kept until the
// tab's read chain has ended.
class Run
{
public:
    void begin(const QString& tab, QList<Field> fields);
    // The write went out and the read chain has been started.
    void awaitRead() { m_awaitingRead = m_active; }
    [[nodiscard]] bool awaitingRead() const { return m_awaitingRead; }
    // Takes the read-back snapshot and ends the run.
    Report finish(bool readCompleted);
    void cancel();

private:
    bool m_active = false;
    bool m_awaitingRead = false;
    QString m_tab;
    QList<Field> m_fields;
    Snapshot m_written;
};

} // namespace console::writecheck

namespace console
{

// What the check after a write needs: the page's name, its read (the read
// button's handler) and the fields that read fills back.
struct WriteCheckPlan {
    QString tab;
    std::function<void()> read;
    QList<writecheck::Field> fields;
};

} // namespace console
