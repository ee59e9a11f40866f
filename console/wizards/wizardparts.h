// What the setup wizards' windows share: the list a name is picked from and
// the row of their two buttons.
#pragma once

#include <QListWidget>

class QHBoxLayout;
class QPushButton;

namespace console::wizard
{

// A list of names to pick one from; it reports its current row whenever that
// moves (mouse or keyboard), -1 when none is current.
class PickList : public QListWidget
{
    Q_OBJECT
public:
    PickList(const QString& name, QWidget* parent);

    // Replaces the names; none is picked.
    void setNames(const QStringList& names);

signals:
    void picked(int row);
};

// A wizard's button: named, never the default button, at least 90 × 30.
[[nodiscard]] QPushButton* wizardButton(const QString& name, const QString& text, QWidget* parent);
// Two buttons side by side in the middle, 40 apart.
[[nodiscard]] QHBoxLayout* buttonRow(QPushButton* left, QPushButton* right);

} // namespace console::wizard
