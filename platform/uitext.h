// A text shown to the user that is named before the translator is installed
// (namespace-scope constants, tables): it keeps the source and translates it
// each time it is used.
#pragma once

#include <QCoreApplication>
#include <QString>
#include <QStringList>

#include <span>

namespace platform
{

// Write it with the context twice, so that lupdate finds the text:
//   const UiText kSaved{"Ctx", QT_TRANSLATE_NOOP("Ctx", "已保存")};
struct UiText {
    const char* context;
    const char* source;

    [[nodiscard]] QString text() const { return QCoreApplication::translate(context, source); }
    operator QString() const { return text(); } // NOLINT(google-explicit-constructor)
    [[nodiscard]] QString arg(const QString& a) const { return text().arg(a); }
    [[nodiscard]] QString arg(int a) const { return text().arg(a); }
};

inline bool operator==(const QString& shown, const UiText& t)
{
    return shown == t.text();
}
inline bool operator==(const UiText& t, const QString& shown)
{
    return shown == t.text();
}

// The texts of a table, translated now (combo box items, headings).
[[nodiscard]] inline QStringList translated(std::span<const UiText> texts)
{
    QStringList out;
    out.reserve(static_cast<qsizetype>(texts.size()));
    for (const UiText& t : texts)
        out << t.text();
    return out;
}

} // namespace platform
