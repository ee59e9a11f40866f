/*
 * Tests the Qt message and question boxes by acting on them while their own modal loop runs.
 * BoxUser::whenShown queues a zero-delay timer before the blocking dialog call. The timer fires
 * inside the box's event loop, records the buttons, title, text label, icon label and width, then
 * runs the test's action, which closes the box by key or click. The dialog call then returns, and
 * the test compares the answer and what was recorded.
 */
#include "platform/widgets/dialogs.h"

#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

namespace
{
// Acts on the box once it is open (its own event loop runs), and notes what
// it shows.
struct BoxUser {
    QStringList texts;    // the buttons'
    bool anyIcon = false; // on a button
    QString title;
    QString text;
    bool wraps = false;
    bool picture = false; // the icon beside the text
    // The box's width when opened; the message tests require it to stay under 700.
    int width = 0;

    // Must be called before the dialog call, because that call blocks until the box closes. A
    // zero-delay timer fires only once an event loop runs, which here is the box's own.
    void whenShown(const std::function<void(QDialog&)>& act)
    {
        QTimer::singleShot(0, [this, act] {
            auto* box = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            // Without an open modal dialog nothing would close the call, so the run stops instead.
            if (!box)
                qFatal("no box is open");
            for (QPushButton* b : box->findChildren<QPushButton*>()) {
                texts << b->text();
                anyIcon = anyIcon || !b->icon().isNull();
            }
            title = box->windowTitle();
            // The text and the icon are found by object name. If a label is absent, its fields
            // keep their defaults.
            if (const auto* label = box->findChild<QLabel*>(QStringLiteral("messageText"))) {
                text = label->text();
                wraps = label->wordWrap();
            }
            const auto* icon = box->findChild<QLabel*>(QStringLiteral("messageIcon"));
            picture = icon && !icon->pixmap().isNull();
            width = box->width();
            // The act runs last, so every value is read while the box is still open.
            act(*box);
        });
    }
};

void press(QDialog& box, Qt::Key key)
{
    QTest::keyClick(&box, key);
}

// Returns the first push button whose text matches exactly, or nullptr when none does.
QPushButton* buttonNamed(QDialog& box, const QString& text)
{
    for (QPushButton* b : box.findChildren<QPushButton*>())
        if (b->text() == text)
            return b;
    return nullptr;
}
} // namespace

class TestQtDialogs : public QObject
{
    Q_OBJECT
private slots:
    // A one-button message must close on both Return and Escape.
    void messageHasOneTextButton_data()
    {
        QTest::addColumn<int>("key");
        QTest::newRow("Return") << int(Qt::Key_Return);
        QTest::newRow("Escape") << int(Qt::Key_Escape);
    }
    void messageHasOneTextButton()
    {
        QFETCH(int, key);
        platform::QtDialogs qtDialogs;
        // The message is shown through a platform::Dialogs reference rather than the concrete
        // type.
        platform::Dialogs& dialogs = qtDialogs;
        BoxUser user;
        user.whenShown([key](QDialog& box) { press(box, Qt::Key(key)); });
        // This two-argument call gives no title, so the box falls back to the application display
        // name.
        dialogs.message(nullptr, QStringLiteral("软件与中控连接失败！"));
        // The only button is a text "OK" button, and no button carries an icon.
        QCOMPARE(user.texts, QStringList{QStringLiteral("OK")});
        QVERIFY(!user.anyIcon);
        QCOMPARE(user.text, QStringLiteral("软件与中控连接失败！"));
        QCOMPARE(user.title, QApplication::applicationDisplayName()); // no title given
        QVERIFY(!user.picture);
    }

    // The text as given (a file name may hold "<"), its icon when one is
    // asked for, and long texts wrapped rather than making a box wider than
    // the screen.
    void messageShowsItsText_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("icon");
        QTest::addColumn<bool>("wraps");
        QTest::newRow("short, no icon")
            << QStringLiteral("数据备份完成！") << int(platform::MessageIcon::None) << false;
        QTest::newRow("markup stays text") << QStringLiteral("无法打开 <b>a.bak</b>")
                                           << int(platform::MessageIcon::Warning) << false;
        QTest::newRow("long, wrapped") << QStringLiteral("无法写入文件。").repeated(40)
                                       << int(platform::MessageIcon::Critical) << true;
    }
    void messageShowsItsText()
    {
        QFETCH(QString, text);
        QFETCH(int, icon);
        QFETCH(bool, wraps);
        platform::QtDialogs dialogs;
        BoxUser user;
        user.whenShown([](QDialog& box) { press(box, Qt::Key_Return); });
        // The icon travels through the data as an int and is cast back to MessageIcon here.
        dialogs.message(nullptr, text, QStringLiteral("提示"), platform::MessageIcon(icon));
        QCOMPARE(user.text, text);
        QCOMPARE(user.title, QStringLiteral("提示"));
        // An icon picture is shown exactly when an icon other than None is asked for.
        QCOMPARE(user.picture, icon != int(platform::MessageIcon::None));
        QCOMPARE(user.wraps, wraps);
        // The width limit applies to every row, including the long one, which must wrap instead of
        // widening the box.
        QVERIFY2(user.width < 700, qPrintable(QString::number(user.width)));
    }

    void questionAnswers_data()
    {
        QTest::addColumn<QString>("action");
        QTest::addColumn<bool>("answer");
        QTest::newRow("click 是") << QStringLiteral("是") << true;
        QTest::newRow("click 否") << QStringLiteral("否") << false;
        // Return chooses 是, the default button, and Escape counts as 否.
        QTest::newRow("Return: 是 is the default") << QStringLiteral("Return") << true;
        QTest::newRow("Escape means 否") << QStringLiteral("Escape") << false;
    }
    void questionAnswers()
    {
        QFETCH(QString, action);
        platform::QtDialogs dialogs;
        BoxUser user;
        // The action is either a key name or the exact text of the button to click.
        user.whenShown([action](QDialog& box) {
            if (action == QLatin1String("Return"))
                press(box, Qt::Key_Return);
            else if (action == QLatin1String("Escape"))
                press(box, Qt::Key_Escape);
            else if (QPushButton* b = buttonNamed(box, action))
                b->click();
            else
                box.reject(); // fails below: no such button
        });
        const bool answer =
            dialogs.question(nullptr, QStringLiteral("确定退出系统？"), QStringLiteral("提示"),
                             platform::MessageIcon::Information);
        // The two buttons appear as 是 then 否, and no button shows the Information icon.
        QCOMPARE(user.texts, (QStringList{QStringLiteral("是"), QStringLiteral("否")}));
        QVERIFY(!user.anyIcon);
        // QTEST compares the returned answer with this row's "answer" column.
        QTEST(answer, "answer");
    }
};

QTEST_MAIN(TestQtDialogs)
#include "tst_qtdialogs.moc"
