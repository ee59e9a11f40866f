#pragma once

// What a user reads in a window tree: titles, labels, buttons, tabs, menus,
// actions, tool tips, combo items and table headings, each with where it is.

#include <QList>
#include <QString>
#include <QStringList>

class QWidget;

namespace testsupport
{

struct ShownText {
    QString where; // "TSetup/Button14 (text)"
    QString text;
};

// Every text of `root` and its child widgets, hidden ones included.
[[nodiscard]] QList<ShownText> shownTexts(QWidget* root);

// True when the text holds a CJK ideograph or a full-width CJK punctuation mark.
[[nodiscard]] bool hasCjk(const QString& text);

// "where: text" of each shown text that holds CJK.
[[nodiscard]] QStringList cjkTexts(const QList<ShownText>& texts);

} // namespace testsupport
