#pragma once

#include <QString>
#include <QStringList>

namespace platform
{

// Opening documents and starting programs outside this one.
class Shell
{
public:
    virtual ~Shell() = default;
    // Opens a document with its associated program; false when that failed.
    virtual bool openDocument(const QString& path) = 0;
    // Starts a program detached; false when it could not be started.
    virtual bool startProgram(const QString& program, const QStringList& arguments = {}) = 0;
};

class DesktopShell : public Shell
{
public:
    bool openDocument(const QString& path) override;
    bool startProgram(const QString& program, const QStringList& arguments) override;
};

} // namespace platform
