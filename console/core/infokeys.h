#pragma once

#include "platform/uitext.h"
#include <QString>
#include <array>

// Sections, keys and read defaults of the console's Info.ini, in one place.
namespace console::infokeys
{

inline const QString Option = QStringLiteral("Option");
inline const QString System = QStringLiteral("System");
inline const QString Video = QStringLiteral("Video");
inline const QString Control = QStringLiteral("Control");

// [Option]
inline const QString Title = QStringLiteral("Title");
inline const platform::UiText TitleDefault{"Infokeys",
                                           QT_TRANSLATE_NOOP("Infokeys", "多媒体控制系统")};
inline const QString COM = QStringLiteral("COM");
constexpr int COMDefault = 0; // no port
inline const QString BaudRate = QStringLiteral("BaudRate");
constexpr int BaudRateDefault = 2400;
inline const QString HelpFile = QStringLiteral("HelpFile");
inline const QString Logotitle = QStringLiteral("Logotitle");
// The settings password. Both password keys hold Argon2id hash strings; a
// value found in clear is replaced by its hash the first time it is used.
inline const QString Password = QStringLiteral("Password");
// Opens the settings whatever Password holds. Missing: the default below.
// Empty: turned off.
inline const QString FactoryPassword = QStringLiteral("FactoryPassword");
inline const QString FactoryPasswordDefault = QStringLiteral("dawnlit");
// 0 turns the factory password off; missing or any other value leaves it on.
inline const QString FactoryPasswordEnabled = QStringLiteral("FactoryPasswordEnabled");
// 1: the parameter editor reads a tab back after each write and compares.
inline const QString VerifyAfterWrite = QStringLiteral("VerifyAfterWrite");
constexpr int VerifyAfterWriteDefault = 0;

// [System]
// The read-first hint before the parameter editor: 0 opens the editor
// directly. Written in the lower-case spelling; keys match without regard to
// case, so both name the same entry.
inline const QString Tishi = QStringLiteral("Tishi");
inline const QString TishiAsWritten = QStringLiteral("tishi");
constexpr int TishiDefault = 1;
// Which devices the custom setup wizard was told of, dev1 (影碟机) .. dev7
// (笔记本): 1 ticked; unticked 0, or 2 for dev2 and dev3. Nothing reads them.
inline const std::array<QString, 7> SystemDevices = {
    QStringLiteral("dev1"), QStringLiteral("dev2"), QStringLiteral("dev3"), QStringLiteral("dev4"),
    QStringLiteral("dev5"), QStringLiteral("dev6"), QStringLiteral("dev7")};

// [Video]
inline const QString VideoDev = QStringLiteral("dev");
constexpr int VideoDevDefault = 0;
inline const QString VideoFormat = QStringLiteral("format");
constexpr int VideoFormatDefault = 1;
inline const QString MixDevF = QStringLiteral("MixDevF");
constexpr int MixDevFDefault = 0;
// Another program in place of a viewer: a path, relative ones from ExeDir.
// Empty or absent: the viewer of that name beside the console.
inline const QString ViewerP = QStringLiteral("ViewerP");
inline const QString ViewerN = QStringLiteral("ViewerN");

// [Control], written by every model answer
inline const QString ConXH = QStringLiteral("ConXH");
inline const QString ShumaInt = QStringLiteral("ShumaInt");
inline const QString TVInt = QStringLiteral("TVInt");

} // namespace console::infokeys
