// Widget helpers of the parameter editor's pages: controls made with their
// object name, and the texts every page shows.
#pragma once

#include "platform/uitext.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QString>
#include <QStringList>

namespace console::pages
{

inline const platform::UiText kWriteDone{"ParameterEditor",
                                         QT_TRANSLATE_NOOP("ParameterEditor", "写入完成")};
inline const platform::UiText kWriteDoneBang{"ParameterEditor",
                                             QT_TRANSLATE_NOOP("ParameterEditor", "写入完成！")};
inline const platform::UiText kReadText{"ParameterEditor",
                                        QT_TRANSLATE_NOOP("ParameterEditor", "读取")};
inline const platform::UiText kWriteText{"ParameterEditor",
                                         QT_TRANSLATE_NOOP("ParameterEditor", "写入")};

template <typename W> W* named(W* widget, const QString& name)
{
    widget->setObjectName(name);
    return widget;
}

// A button that never becomes the dialog's default: Enter in a field presses nothing.
inline QPushButton* namedButton(const QString& name, const QString& text, QWidget* parent)
{
    auto* b = named(new QPushButton(text, parent), name);
    b->setAutoDefault(false);
    return b;
}

inline QLabel* namedLabel(const QString& name, const QString& text, QWidget* parent)
{
    return named(new QLabel(text, parent), name);
}

inline QCheckBox* namedBox(const QString& name, const QString& text, QWidget* parent)
{
    return named(new QCheckBox(text, parent), name);
}

// A spin box of 0 .. max.
inline QSpinBox* namedSpin(const QString& name, int max, QWidget* parent)
{
    auto* s = named(new QSpinBox(parent), name);
    s->setRange(0, max);
    return s;
}

inline QComboBox* namedCombo(const QString& name, const QStringList& items, QWidget* parent)
{
    auto* c = named(new QComboBox(parent), name);
    c->addItems(items);
    return c;
}

} // namespace console::pages
