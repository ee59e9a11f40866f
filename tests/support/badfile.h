#pragma once

// The bad shapes a file the programs read can be found in, for table tests.

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QList>
#include <QString>
#include <QtTest>
#include <unistd.h>
#include <utility>

namespace testsupport
{

enum class Shape { Missing, Empty, Truncated, Oversized, Garbage, Utf16, Folder, Unreadable };

// Every shape with its row name; permission shapes only when asked for.
inline QList<std::pair<const char*, Shape>> badShapes(bool withPermissions = false)
{
    QList<std::pair<const char*, Shape>> shapes = {
        {"missing", Shape::Missing},     {"empty", Shape::Empty},
        {"truncated", Shape::Truncated}, {"oversized", Shape::Oversized},
        {"garbage", Shape::Garbage},     {"UTF-16", Shape::Utf16},
        {"a folder", Shape::Folder}};
    if (withPermissions)
        shapes.append({"unreadable", Shape::Unreadable});
    return shapes;
}

// Permission bits do not stop root: those rows are skipped when tests run as root.
inline bool runningAsRoot()
{
    return ::geteuid() == 0;
}

inline QByteArray badBytes(const QByteArray& good, Shape shape)
{
    switch (shape) {
    case Shape::Empty:
        return {};
    case Shape::Truncated:
        return good.left(good.size() / 2 + 1);
    case Shape::Oversized:
        return good + QByteArray(3 * 1024 * 1024, 'x') + "\r\n";
    case Shape::Garbage: {
        QByteArray junk;
        for (int i = 0; i < 5000; ++i)
            junk.append(static_cast<char>((i * 7919 + 13) & 0xFF));
        return junk;
    }
    case Shape::Utf16: {
        const QString text = QString::fromLatin1(good);
        QByteArray out("\xff\xfe", 2);
        out.append(reinterpret_cast<const char*>(text.utf16()), text.size() * 2);
        return out;
    }
    case Shape::Unreadable:
        return good;
    case Shape::Missing:
    case Shape::Folder:
        break;
    }
    return {};
}

// Puts `path` in `shape`, made from the good content `good`. Returns the bytes
// written (empty for a missing file or a folder).
inline QByteArray makeBadFile(const QString& path, const QByteArray& good, Shape shape)
{
    QFile::remove(path);
    QDir(path).removeRecursively();
    if (shape == Shape::Folder) {
        QDir().mkpath(path);
        return {};
    }
    if (shape == Shape::Missing)
        return {};
    const QByteArray bytes = badBytes(good, shape);
    QFile f(path);
    if (f.open(QIODevice::WriteOnly))
        f.write(bytes);
    f.close();
    if (shape == Shape::Unreadable)
        QFile::setPermissions(path, QFileDevice::WriteOwner);
    return bytes;
}

// The file is as the test left it: bytes unchanged, a folder still a folder,
// a missing file still missing (unless `mayBeCreated`).
inline bool keptAsItWas(const QString& path, Shape shape, const QByteArray& bytes,
                        bool mayBeCreated = false)
{
    const QFileInfo info(path);
    if (shape == Shape::Folder)
        return info.isDir();
    if (shape == Shape::Missing)
        return mayBeCreated || !info.exists();
    QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    QFile f(path);
    return f.open(QIODevice::ReadOnly) && f.readAll() == bytes;
}

} // namespace testsupport

Q_DECLARE_METATYPE(testsupport::Shape)
