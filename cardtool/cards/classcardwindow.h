#pragma once

#include "cardtool/link/cardcontext.h"

#include <QDialog>

class QAction;
class QComboBox;
class QDateEdit;
class QLineEdit;
class QPushButton;
class QSpinBox;

namespace cardtool
{

// The add, edit and delete schedule-card windows: one card number,
// permission, date and time window, sent with the window's command. Modal.
class ClassCardWindow : public QDialog
{
    Q_OBJECT
public:
    ClassCardWindow(CardContext& ctx, int command, const QString& caption,
                    const QString& actionText, QWidget* parent);

    void showModal();
    void Button1Click(); // the action button
    void Button2Click(); // 取    消
    void ConverterClick();

    QLineEdit* Edit1 = nullptr;
    QComboBox* ComboBox1 = nullptr;
    QDateEdit* dtp1 = nullptr;
    QSpinBox* SpinEdit1 = nullptr; // start hour
    QSpinBox* SpinEdit2 = nullptr; // start minute
    QSpinBox* SpinEdit3 = nullptr; // end hour
    QSpinBox* SpinEdit4 = nullptr; // end minute
    QPushButton* Button1 = nullptr;
    QPushButton* Button2 = nullptr;
    QAction* actConverter = nullptr;

signals:
    // The main window's status panel 1 is to show `text` (empty clears it).
    void statusReported(const QString& text);
    // The decimal-to-hex converter is to open over `owner`, or to close.
    void converterWanted(QWidget* owner);
    void converterDismissed();

protected:
    void hideEvent(QHideEvent* event) override;

private:
    CardContext& m_ctx;
    int m_command;
};

class TfrmAddClassCard : public ClassCardWindow
{
    Q_OBJECT
public:
    TfrmAddClassCard(CardContext& ctx, QWidget* parent);
};

class TfrmEditClassCard : public ClassCardWindow
{
    Q_OBJECT
public:
    TfrmEditClassCard(CardContext& ctx, QWidget* parent);
};

class TfrmDelClassCard : public ClassCardWindow
{
    Q_OBJECT
public:
    TfrmDelClassCard(CardContext& ctx, QWidget* parent);
};

} // namespace cardtool
