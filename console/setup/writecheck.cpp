/*
 * Checks a write by snapshotting a tab's fields before it and again after the read chain has
 * refilled the controls, then matching the two snapshots by key. Run keeps the fields and the
 * first snapshot from begin until finish or cancel, and both of those clear them.
 */
#include "console/setup/writecheck.h"

#include <algorithm>

namespace console::writecheck
{

Snapshot takeSnapshot(const QList<Field>& fields)
{
    Snapshot s;
    s.reserve(fields.size());
    for (const Field& f : fields)
        s.append({f.key, f.label, f.value ? f.value() : QString()});
    return s;
}

Report compare(const QString& tab, const Snapshot& written, const Snapshot& read,
               bool readCompleted)
{
    Report r;
    r.tab = tab;
    if (!readCompleted) {
        r.outcome = Outcome::NotChecked;
        return r;
    }
    for (const FieldValue& w : written) {
        // Matching by key rather than position lets the read snapshot come in any order; a key it
        // lacks compares as kMissingText, so it always counts as a difference.
        const auto it = std::find_if(read.cbegin(), read.cend(),
                                     [&w](const FieldValue& v) { return v.key == w.key; });
        const QString back = it == read.cend() ? kMissingText : it->value;
        if (back != w.value)
            r.differences.append({tab, w.label, w.value, back});
    }
    r.outcome = r.differences.isEmpty() ? Outcome::Passed : Outcome::Differs;
    return r;
}

void Run::begin(const QString& tab, QList<Field> fields)
{
    m_active = true;
    m_awaitingRead = false;
    m_tab = tab;
    m_fields = std::move(fields);
    m_written = takeSnapshot(m_fields);
}

Report Run::finish(bool readCompleted)
{
    // The same field functions are called again here, so they now read the values the read chain
    // put back.
    const Report r = compare(m_tab, m_written, takeSnapshot(m_fields), readCompleted);
    cancel();
    return r;
}

void Run::cancel()
{
    m_active = false;
    m_awaitingRead = false;
    m_fields.clear();
    m_written.clear();
}

} // namespace console::writecheck
