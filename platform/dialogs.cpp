#include "platform/dialogs.h"

#include <QDialog>

#include <QApplication>
#include <QCoreApplication>
#include <QFileDialog>
#include <QMessageBox>
#include <QPushButton>

namespace platform
{

namespace
{

QMessageBox::Icon toQt(MessageIcon icon)
{
    switch (icon) {
    case MessageIcon::Information:
        return QMessageBox::Information;
    case MessageIcon::Warning:
        return QMessageBox::Warning;
    case MessageIcon::Critical:
        return QMessageBox::Critical;
    case MessageIcon::Question:
        return QMessageBox::Question;
    case MessageIcon::None:
        break;
    }
    return QMessageBox::NoIcon;
}

QString titleOr(const QString& title)
{
    return title.isEmpty() ? QApplication::applicationDisplayName() : title;
}

} // namespace

void QtDialogs::message(QWidget* parent, const QString& text, const QString& title,
                        MessageIcon icon)
{
    // The boxes' buttons carry text only: a standard button would look up its
    // icon in the desktop's icon theme, a scan of its folders that takes
    // longer than the rest of a first box (the console's first window may be
    // one). The text is Qt's own for its OK button, in the language installed.
    QMessageBox box(toQt(icon), titleOr(title), text, QMessageBox::NoButton, parent);
    box.setDefaultButton(box.addButton(QCoreApplication::translate("QPlatformTheme", "OK"),
                                       QMessageBox::AcceptRole));
    box.exec();
}

bool QtDialogs::question(QWidget* parent, const QString& text, const QString& title,
                         MessageIcon icon)
{
    QMessageBox box(toQt(icon), titleOr(title), text, QMessageBox::NoButton, parent);
    QPushButton* yes =
        box.addButton(QCoreApplication::translate("Dialogs", "是"), QMessageBox::YesRole);
    box.addButton(QCoreApplication::translate("Dialogs", "否"), QMessageBox::NoRole);
    box.setDefaultButton(yes);
    box.exec();
    return box.clickedButton() == yes;
}

QString QtDialogs::openFile(QWidget* parent, const QString& caption, const QString& dir,
                            const QString& filter)
{
    return QFileDialog::getOpenFileName(parent, caption, dir, filter);
}

QString QtDialogs::saveFile(QWidget* parent, const QString& caption, const QString& dir,
                            const QString& filter)
{
    return QFileDialog::getSaveFileName(parent, caption, dir, filter);
}

void QtDialogs::beep()
{
    QApplication::beep();
}

void QtDialogs::runModal(QDialog& dialog)
{
    dialog.exec();
}

} // namespace platform
