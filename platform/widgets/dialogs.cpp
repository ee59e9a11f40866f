#include "platform/widgets/dialogs.h"

#include <QAccessible>
#include <QApplication>
#include <QCoreApplication>
#include <QDialog>
#include <QFileDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStyle>

namespace platform
{

namespace
{

QStyle::StandardPixmap pixmapOf(MessageIcon icon)
{
    switch (icon) {
    case MessageIcon::Information:
        return QStyle::SP_MessageBoxInformation;
    case MessageIcon::Warning:
        return QStyle::SP_MessageBoxWarning;
    case MessageIcon::Critical:
        return QStyle::SP_MessageBoxCritical;
    case MessageIcon::Question:
    case MessageIcon::None:
        break;
    }
    return QStyle::SP_MessageBoxQuestion;
}

QString titleOr(const QString& title)
{
    return title.isEmpty() ? QApplication::applicationDisplayName() : title;
}

// A message box of plain text and text buttons. QMessageBox would lay its
// text out as a selectable rich-text document and look its buttons' icons up
// in the desktop's icon theme; a first box (the console's first window may be
// one) then takes several milliseconds longer than the window itself.
class MessageBox : public QDialog
{
public:
    static constexpr int kWrapWidth = 500; // wider texts wrap

    MessageBox(QWidget* parent, MessageIcon icon, const QString& title, const QString& text)
        : QDialog(parent)
    {
        setObjectName(QStringLiteral("messageBox"));
        setWindowTitle(titleOr(title));
        auto* grid = new QGridLayout(this);
        grid->setSizeConstraint(QLayout::SetFixedSize);
        grid->setHorizontalSpacing(12);
        if (icon != MessageIcon::None) {
            auto* picture = new QLabel(this);
            picture->setObjectName(QStringLiteral("messageIcon"));
            const int size = style()->pixelMetric(QStyle::PM_MessageBoxIconSize, nullptr, this);
            picture->setPixmap(
                style()->standardIcon(pixmapOf(icon), nullptr, this).pixmap(size, size));
            grid->addWidget(picture, 0, 0, Qt::AlignTop);
        }
        auto* label = new QLabel(text, this);
        label->setObjectName(QStringLiteral("messageText"));
        label->setTextFormat(Qt::PlainText);
        if (label->sizeHint().width() > kWrapWidth) {
            label->setWordWrap(true);
            label->setFixedWidth(kWrapWidth);
        } else {
            // Wide enough for the caption to show in the title bar.
            const int captionWidth = label->fontMetrics().horizontalAdvance(windowTitle()) + 50;
            label->setMinimumWidth(qMin(captionWidth, kWrapWidth));
        }
        grid->addWidget(label, 0, 1);
        m_buttons = new QHBoxLayout;
        m_buttons->addStretch();
        grid->addLayout(m_buttons, 1, 0, 1, 2);
    }

    // The first button added is the default one (Return); Escape and the
    // window's close button reject.
    QPushButton* addButton(const QString& text)
    {
        auto* button = new QPushButton(text, this);
        button->setDefault(m_buttonCount++ == 0);
        m_buttons->addWidget(button);
        connect(button, &QPushButton::clicked, this, [this, button] {
            m_clicked = button;
            accept();
        });
        return button;
    }

    [[nodiscard]] QPushButton* clickedButton() const { return m_clicked; }

protected:
    // A screen reader reads the box out as it opens, as it would a QMessageBox.
    void showEvent(QShowEvent* event) override
    {
        QDialog::showEvent(event);
        QAccessibleEvent alert(this, QAccessible::Alert);
        QAccessible::updateAccessibility(&alert);
    }

private:
    QHBoxLayout* m_buttons = nullptr;
    int m_buttonCount = 0;
    QPushButton* m_clicked = nullptr;
};

} // namespace

void QtDialogs::message(QWidget* parent, const QString& text, const QString& title,
                        MessageIcon icon)
{
    MessageBox box(parent, icon, title, text);
    // Qt's own text for its OK button, in the language installed.
    box.addButton(QCoreApplication::translate("QPlatformTheme", "OK"));
    box.exec();
}

bool QtDialogs::question(QWidget* parent, const QString& text, const QString& title,
                         MessageIcon icon)
{
    MessageBox box(parent, icon, title, text);
    QPushButton* yes = box.addButton(QCoreApplication::translate("Dialogs", "是"));
    box.addButton(QCoreApplication::translate("Dialogs", "否"));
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

QString QtDialogs::chooseFolder(QWidget* parent, const QString& caption, const QString& dir)
{
    return QFileDialog::getExistingDirectory(parent, caption, dir);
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
