// ConsoleWindows, the console's windows as the window factory made them.
#pragma once

#include <QPointer>

namespace console
{

class TForm1;
class Tfullscr;
class TSetup;
class TFormDlg;
class TPinDao;
class TSetPinDao;
class TVer;
class TForm8;
class TScreenC;
class TForm10;
class TChose;
class TForm12;
class TForm13;
class TMoyBtNa;
class TfrmChoseSetup;
class TfrmTishi;

// Each window is created once at start in this order by the window factory
// and held by the main window. A pointer is null until its window exists and
// again once it has been destroyed.
struct ConsoleWindows {
    QPointer<TForm1> Form1;
    QPointer<Tfullscr> fullscr;
    QPointer<TSetup> Setup;
    QPointer<TFormDlg> FormDlg;
    QPointer<TPinDao> PinDao;
    QPointer<TSetPinDao> SetPinDao;
    QPointer<TVer> Ver;
    QPointer<TForm8> Form8;
    QPointer<TScreenC> ScreenC;
    QPointer<TForm10> Form10;
    QPointer<TChose> Chose;
    QPointer<TForm12> Form12;
    QPointer<TForm13> Form13;
    QPointer<TMoyBtNa> MoyBtNa;
    QPointer<TfrmChoseSetup> frmChoseSetup;
    QPointer<TfrmTishi> frmTishi;
};

} // namespace console
