/*
 * Starts the Qt application and shows an empty 800×600 main window with the tool's title until the
 * event loop ends.
 */
#include <QApplication>
#include <QMainWindow>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationDisplayName(QStringLiteral("读卡器设置软件"));
    QMainWindow window;
    window.setWindowTitle(QStringLiteral("读卡器设置软件"));
    window.resize(800, 600);
    window.show();
    return QApplication::exec();
}
