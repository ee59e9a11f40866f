#include <QApplication>
#include <QMainWindow>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationDisplayName(QStringLiteral("多媒体中央控制系统"));
    QMainWindow window;
    window.setWindowTitle(QStringLiteral("多媒体控制系统"));
    window.resize(800, 600);
    window.show();
    return QApplication::exec();
}
