// What the setup wizards' windows share: the list a name is picked from and
// the row of their two buttons.
#pragma once

#include <QListWidget>

class QHBoxLayout;
class QPushButton;

namespace console::wizard
{

// A list of names to pick one from; it reports its current row whenever that
// moves (mouse, keyboard or the program), -1 when none is current. Taking the
// focus picks nothing: a list view makes its first row current when it gets
// the focus with none current (the window opening, a tab into it), and that
// row stays not current here, so that the first arrow key picks the first row.
class PickList : public QListWidget
{
    Q_OBJECT
public:
    PickList(const QString& name, QWidget* parent);

    // Replaces the names; none is picked.
    void setNames(const QStringList& names);

signals:
    void picked(int row);

protected:
    void focusInEvent(QFocusEvent* event) override;

private:
    bool m_takingFocus = false;
};

// A wizard's button: named, never the default button, at least 90 × 30.
[[nodiscard]] QPushButton* wizardButton(const QString& name, const QString& text, QWidget* parent);
// Two buttons side by side in the middle, 40 apart.
[[nodiscard]] QHBoxLayout* buttonRow(QPushButton* left, QPushButton* right);

} // namespace console::wizard
