// The floor of the start-up benchmark: the least a Qt program with a Chinese
// text does before its first window shows (Qt Widgets, the X connection,
// fontconfig finding a CJK font). Built with the project's compiler flags.
#include <QApplication>
#include <QLabel>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QLabel label(QStringLiteral("多媒体中央控制系统"));
    // Sized to its text, as any window laid out around its texts: the CJK
    // font is found before the window shows, not after.
    label.setMargin(40);
    label.show();
    return QApplication::exec();
}
