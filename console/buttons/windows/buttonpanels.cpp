/*
 * Creates and lays out the console's tool buttons: eleven device buttons on the main window and
 * twenty-two sub-buttons inside a group box, all hidden at first. Device buttons are found by
 * device number 1 to 11, and sub-buttons by ButtonID 21 to 42, through arrays filled in the
 * constructor. The display methods read rows from ButtonDb and show, hide, caption and stack the
 * buttons. The plain variants follow each row's KeJian, while the onsetupmodel variants only set
 * captions or show everything. dis_11_buttons resets the stacking counters that
 * dis_11_buttons_function advances.
 */
#include "console/buttons/windows/buttonpanels.h"

#include "console/buttons/buttondb.h"
#include "platform/widgets/deferredicon.h"

#include <QCoreApplication>
#include <QGroupBox>
#include <QIcon>
#include <QToolButton>

namespace console
{

namespace
{

constexpr int kFirstSub = 21;
constexpr int kLastSub = 42;

// Position and face of one sub-button; number is the suffix of its object name, not its ButtonID.
struct SubDesign {
    int number; // SpeedButton<number>
    int x, y, w;
    const char* face;
};

// Sub-buttons by ButtonID 21…42; the first ten carry digit pictures.
constexpr SubDesign kSubDesign[22] = {
    {10, 8, 16, 41, ""},
    {11, 56, 16, 41, ""},
    {12, 104, 16, 41, ""},
    {13, 152, 16, 41, ""},
    {14, 200, 16, 41, ""},
    {15, 248, 16, 41, ""},
    {16, 296, 16, 41, ""},
    {17, 344, 16, 41, ""},
    {18, 392, 16, 41, ""},
    {19, 440, 16, 41, ""},
    {20, 488, 16, 41, ""},
    {21, 536, 16, 41, "-/--"},
    {9, 8, 64, 65, QT_TRANSLATE_NOOP("Buttonpanels", "电源")},
    {28, 80, 64, 113, QT_TRANSLATE_NOOP("Buttonpanels", "快退")},
    {29, 208, 64, 113, QT_TRANSLATE_NOOP("Buttonpanels", "快进")},
    {30, 336, 64, 113, QT_TRANSLATE_NOOP("Buttonpanels", "播放")},
    {31, 464, 64, 113, QT_TRANSLATE_NOOP("Buttonpanels", "暂停")},
    {44, 8, 112, 65, QT_TRANSLATE_NOOP("Buttonpanels", "投影")},
    {32, 80, 112, 113, QT_TRANSLATE_NOOP("Buttonpanels", "上一首")},
    {33, 208, 112, 113, QT_TRANSLATE_NOOP("Buttonpanels", "下一首")},
    {34, 336, 112, 113, QT_TRANSLATE_NOOP("Buttonpanels", "停止")},
    {35, 464, 112, 113, QT_TRANSLATE_NOOP("Buttonpanels", "出盒")},
};
// Height shared by every sub-button; the widths come from the table.
constexpr int kSubHeight = 41;
constexpr int kDigitButtons = 10;

// Main buttons by device number 1…11.
constexpr int kMainNumbers[11] = {1, 2, 3, 4, 5, 6, 7, 8, 36, 37, 40};

// Devices 1 to 7 form the left column, and 8 to 11 the right one.
bool isLeft(int device)
{
    return device >= 1 && device <= 7;
}

QString digitOf(int ButtonID)
{
    // ButtonID 21 gives "1", 29 gives "9" and 30 gives "0", matching the digit pictures of the
    // first ten sub-buttons.
    return QString::number((ButtonID - kFirstSub + 1) % 10);
}

QIcon devicePicture(int device, bool tv)
{
    // With a TV tuner the second device key is the television.
    if (device == 2 && tv)
        return platform::deferredIcon(QStringLiteral(":/icons/device2tv.svg"));
    return platform::deferredIcon(QStringLiteral(":/icons/device%1.svg").arg(device));
}

// Buttons start hidden and never take focus; only later show calls make them visible.
QToolButton* makeButton(QWidget* parent, int number)
{
    auto* b = new QToolButton(parent);
    b->setObjectName(QStringLiteral("SpeedButton%1").arg(number));
    b->setAutoRaise(false);
    b->setFocusPolicy(Qt::NoFocus);
    b->hide();
    return b;
}

} // namespace

// Fixed design position: left devices step down from kTop by kLeftPitch, right devices 8 to 11 by
// kRightPitch, and any other number gets kTop.
int ButtonPanels::designTop(int device)
{
    if (isLeft(device))
        return kTop + kLeftPitch * (device - 1);
    if (device >= 8 && device <= 11)
        return kTop + kRightPitch * (device - 8);
    return kTop;
}

// Adapts a fixed database to the function form that the other constructor stores.
ButtonPanels::ButtonPanels(ButtonDb& db, QWidget* mainParent, QGroupBox* GB1)
    : ButtonPanels([&db]() -> ButtonDb& { return db; }, mainParent, GB1)
{
}

ButtonPanels::ButtonPanels(std::function<ButtonDb&()> database, QWidget* mainParent, QGroupBox* GB1)
    : m_database(std::move(database))
{
    // Each button is stored twice, in its named member and in m_main, which the lookups and loops
    // use.
    QToolButton** mains[11] = {&SpeedButton1,  &SpeedButton2,  &SpeedButton3, &SpeedButton4,
                               &SpeedButton5,  &SpeedButton6,  &SpeedButton7, &SpeedButton8,
                               &SpeedButton36, &SpeedButton37, &SpeedButton40};
    for (int d = 1; d <= 11; ++d) {
        QToolButton* b = makeButton(mainParent, kMainNumbers[d - 1]);
        const bool left = isLeft(d);
        b->setGeometry(left ? kLeftX : kRightX, designTop(d), left ? kLeftWidth : kRightWidth,
                       kMainHeight);
        b->setIcon(devicePicture(d, false));
        b->setIconSize(QSize(30, 30));
        b->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        *mains[d - 1] = b;
        m_main[d - 1] = b;
    }

    QToolButton** subs[22] = {&SpeedButton10, &SpeedButton11, &SpeedButton12, &SpeedButton13,
                              &SpeedButton14, &SpeedButton15, &SpeedButton16, &SpeedButton17,
                              &SpeedButton18, &SpeedButton19, &SpeedButton20, &SpeedButton21,
                              &SpeedButton9,  &SpeedButton28, &SpeedButton29, &SpeedButton30,
                              &SpeedButton31, &SpeedButton44, &SpeedButton32, &SpeedButton33,
                              &SpeedButton34, &SpeedButton35};
    for (int i = 0; i < 22; ++i) {
        const SubDesign& s = kSubDesign[i];
        QToolButton* b = makeButton(GB1, s.number);
        b->setGeometry(s.x, s.y, s.w, kSubHeight);
        // The first ten entries, ButtonIDs 21 to 30, show a digit picture alone; the rest show
        // their text.
        if (i < kDigitButtons) {
            b->setIcon(platform::deferredIcon(
                QStringLiteral(":/icons/digit%1.svg").arg(digitOf(kFirstSub + i))));
            b->setIconSize(QSize(33, 33));
            b->setToolButtonStyle(Qt::ToolButtonIconOnly);
        }
        b->setText(QCoreApplication::translate("Buttonpanels", s.face));
        *subs[i] = b;
        m_sub[i] = b;
    }
}

QToolButton* ButtonPanels::mainButton(int device) const
{
    return (device >= 1 && device <= 11) ? m_main[device - 1] : nullptr;
}

QToolButton* ButtonPanels::subButton(int ButtonID) const
{
    return (ButtonID >= kFirstSub && ButtonID <= kLastSub) ? m_sub[ButtonID - kFirstSub] : nullptr;
}

// Tells which device button sent a signal; gives 0 for null or any other object.
int ButtonPanels::deviceOf(const QObject* button) const
{
    for (int d = 1; d <= 11; ++d)
        if (button && m_main[d - 1] == button)
            return d;
    return 0;
}

// Does the same for sub-buttons, giving ButtonID 21 to 42, or 0.
int ButtonPanels::buttonIdOf(const QObject* button) const
{
    for (int id = kFirstSub; id <= kLastSub; ++id)
        if (button && m_sub[id - kFirstSub] == button)
            return id;
    return 0;
}

void ButtonPanels::Un_visbule_11_button()
{
    for (QToolButton* b : m_main)
        b->hide();
}

// Puts every device button back at its design position before showing it, which undoes the
// stacking done by dis_11_buttons.
void ButtonPanels::visbule_11_button()
{
    for (int d = 1; d <= 11; ++d) {
        QToolButton* b = m_main[d - 1];
        b->move(b->x(), designTop(d));
        b->show();
    }
}

void ButtonPanels::dis_11_buttons_function(int ButtonID, int KeJian, const QString& name)
{
    QToolButton* b = mainButton(ButtonID);
    // A KeJian other than 0 or 1 leaves the button as it was.
    if (!b || (KeJian != 0 && KeJian != 1))
        return;
    if (KeJian == 0) {
        b->hide();
        return;
    }
    // Visible buttons are packed from the top of their column in row order: the third visible left
    // button goes to kTop + 2 * kLeftPitch, whatever its device number.
    int& counter = isLeft(ButtonID) ? leftCount : rightCount;
    const int pitch = isLeft(ButtonID) ? kLeftPitch : kRightPitch;
    b->move(b->x(), kTop + pitch * counter);
    b->setText(name);
    b->setToolTip(name);
    b->show();
    ++counter;
}

void ButtonPanels::dis_11_buttons_function_onseuomodel(int ButtonID, const QString& name)
{
    if (QToolButton* b = mainButton(ButtonID)) {
        b->setText(name);
        b->setToolTip(name);
    }
}

void ButtonPanels::dis_11_buttons(int ConXH, int Shuma, int TV)
{
    SpeedButton2->setIcon(devicePicture(2, TV != 0));
    // The counters restart at zero on each fill, so stacking begins at the top of each column.
    leftCount = 0;
    rightCount = 0;
    // The row order of kMainRowSql decides the stacking order; rows with an unreadable field are
    // skipped.
    for (const QSqlRecord& row : db().select(ButtonDb::kMainRowSql, {ConXH, 0, Shuma, TV})) {
        const auto id = ButtonDb::intField(row, QStringLiteral("ButtonID"));
        const auto k = ButtonDb::intField(row, QStringLiteral("KeJian"));
        const auto name = ButtonDb::textField(row, QStringLiteral("Buttonname"));
        if (id && k && name)
            dis_11_buttons_function(*id, *k, name->trimmed());
    }
}

void ButtonPanels::dis_11_buttons_onsetupmodel(int ConXH, int Shuma, int TV)
{
    SpeedButton2->setIcon(devicePicture(2, TV != 0));
    leftCount = 0;
    rightCount = 0;
    for (const QSqlRecord& row : db().select(ButtonDb::kMainRowSql, {ConXH, 0, Shuma, TV})) {
        const auto id = ButtonDb::intField(row, QStringLiteral("ButtonID"));
        const auto name = ButtonDb::textField(row, QStringLiteral("Buttonname"));
        if (id && name)
            dis_11_buttons_function_onseuomodel(*id, name->trimmed());
    }
}

void ButtonPanels::Un_visbule_all_zi_button()
{
    for (QToolButton* b : m_sub)
        b->hide();
}

void ButtonPanels::visbule_all_zi_button()
{
    for (int id = kFirstSub; id <= kLastSub; ++id) {
        QToolButton* b = subButton(id);
        // Sub-buttons after the digit ones lose their caption, while digit buttons keep their
        // picture and text.
        if (id - kFirstSub >= kDigitButtons)
            b->setText(QString());
        b->show();
    }
}

void ButtonPanels::setSubCaption(int ButtonID, const QString& name)
{
    QToolButton* b = subButton(ButtonID);
    b->setText(name);
    b->setToolTip(name);
    // Only the digit buttons 21 to 30 switch style; the others keep their text style.
    if (ButtonID - kFirstSub < kDigitButtons) {
        // A digit button shows its picture alone while its caption is the
        // digit itself (or nothing); another caption goes under a smaller picture.
        const bool plain = name.isEmpty() || name == digitOf(ButtonID);
        b->setToolButtonStyle(plain ? Qt::ToolButtonIconOnly : Qt::ToolButtonTextUnderIcon);
        b->setIconSize(plain ? QSize(33, 33) : QSize(18, 18));
    }
}

void ButtonPanels::display_zi_button_funciton(int ButtonID, bool show, const QString& name)
{
    QToolButton* b = subButton(ButtonID);
    if (!b)
        return;
    if (show) {
        setSubCaption(ButtonID, name);
        b->show();
    } else {
        b->hide();
    }
}

void ButtonPanels::display_zi_button(int ConXH, int device, int Shuma, int TV)
{
    // Buttons with no row on the page stay as they were, shown or hidden.
    for (const QSqlRecord& row : db().select(ButtonDb::kOnePageSql, {ConXH, device, Shuma, TV})) {
        const auto id = ButtonDb::intField(row, QStringLiteral("ButtonID"));
        const auto k = ButtonDb::intField(row, QStringLiteral("KeJian"));
        const auto name = ButtonDb::textField(row, QStringLiteral("Buttonname"));
        if (id && k && name)
            display_zi_button_funciton(*id, *k != 0, name->trimmed());
    }
}

void ButtonPanels::display_zi_button_onsetupmodel(int ConXH, int device, int Shuma, int TV)
{
    // All sub-buttons are shown first, so every one of them stays visible and the rows then set
    // captions.
    visbule_all_zi_button();
    for (const QSqlRecord& row : db().select(ButtonDb::kOnePageSql, {ConXH, device, Shuma, TV})) {
        const auto id = ButtonDb::intField(row, QStringLiteral("ButtonID"));
        const auto name = ButtonDb::textField(row, QStringLiteral("Buttonname"));
        if (id && name)
            display_zi_button_funciton(*id, true, name->trimmed());
    }
}

} // namespace console
