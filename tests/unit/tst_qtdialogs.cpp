#include "platform/dialogs.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QTimer>
#include <QtTest>

namespace
{
// Acts on the box once it is open (its own event loop runs), and notes its
// buttons' texts and whether any of them has an icon.
struct BoxUser {
    QStringList texts;
    bool anyIcon = false;

    void whenShown(const std::function<void(QMessageBox&)>& act)
    {
        QTimer::singleShot(0, [this, act] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box)
                qFatal("no box is open");
            for (QAbstractButton* b : box->buttons()) {
                texts << b->text();
                anyIcon = anyIcon || !b->icon().isNull();
            }
            act(*box);
        });
    }
};

void press(QMessageBox& box, Qt::Key key)
{
    QTest::keyClick(&box, key);
}

QAbstractButton* buttonNamed(QMessageBox& box, const QString& text)
{
    for (QAbstractButton* b : box.buttons())
        if (b->text() == text)
            return b;
    return nullptr;
}
} // namespace

class TestQtDialogs : public QObject
{
    Q_OBJECT
private slots:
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
        platform::Dialogs& dialogs = qtDialogs;
        BoxUser user;
        user.whenShown([key](QMessageBox& box) { press(box, Qt::Key(key)); });
        dialogs.message(nullptr, QStringLiteral("软件与中控连接失败！"));
        QCOMPARE(user.texts, QStringList{QStringLiteral("OK")});
        QVERIFY(!user.anyIcon);
    }

    void questionAnswers_data()
    {
        QTest::addColumn<QString>("action");
        QTest::addColumn<bool>("answer");
        QTest::newRow("click 是") << QStringLiteral("是") << true;
        QTest::newRow("click 否") << QStringLiteral("否") << false;
        QTest::newRow("Return: 是 is the default") << QStringLiteral("Return") << true;
        QTest::newRow("Escape means 否") << QStringLiteral("Escape") << false;
    }
    void questionAnswers()
    {
        QFETCH(QString, action);
        platform::QtDialogs dialogs;
        BoxUser user;
        user.whenShown([action](QMessageBox& box) {
            if (action == QLatin1String("Return"))
                press(box, Qt::Key_Return);
            else if (action == QLatin1String("Escape"))
                press(box, Qt::Key_Escape);
            else if (QAbstractButton* b = buttonNamed(box, action))
                b->click();
            else
                box.reject(); // fails below: no such button
        });
        const bool answer =
            dialogs.question(nullptr, QStringLiteral("确定退出系统？"), QStringLiteral("提示"),
                             platform::MessageIcon::Information);
        QCOMPARE(user.texts, (QStringList{QStringLiteral("是"), QStringLiteral("否")}));
        QVERIFY(!user.anyIcon);
        QTEST(answer, "answer");
    }
};

QTEST_MAIN(TestQtDialogs)
#include "tst_qtdialogs.moc"
