// What the fuzz targets share: a Qt application on the offscreen platform and
// a check that aborts (so the fuzzer records the input) when it fails.
#pragma once

#include <QApplication>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace fuzzsupport
{

inline void ensureApplication(int* argc, char*** argv)
{
    // Kept to the end of the process on purpose: the fuzzer never returns,
    // and destroying it among the static destructors would come too late.
    static QApplication* app = nullptr;
    if (app)
        return;
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // Warnings of the programs (a bad file, say) are expected on garbage.
    qputenv("QT_LOGGING_RULES", "*.warning=false");
    app = new QApplication(*argc, *argv);
}

inline void check(bool ok, const char* what)
{
    if (!ok) {
        std::fprintf(stderr, "fuzz check failed: %s\n", what);
        std::abort();
    }
}

inline QByteArray bytes(const uint8_t* data, size_t size)
{
    return QByteArray(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
}

} // namespace fuzzsupport
