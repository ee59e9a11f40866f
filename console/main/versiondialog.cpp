/*
 * Builds and runs the version dialog: fixed-size labels for the title, product, model and panel
 * lines, and a row where a module number is picked and its firmware version requested. The
 * product, model and panel lines follow the link's modelReported and panelInfoReported signals.
 * The version line is filled through a dispatch row the constructor registers.
 */
#include "console/main/versiondialog.h"

#include "console/core/commands.h"
#include "console/context/consolecontext.h"
#include "console/core/consolelink.h"
#include "console/core/infokeys.h"
#include "console/core/modelanswer.h"

#include <QCoreApplication>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace console
{

// The translated title, 48 spaces, then a fixed version tag, all in one window caption.
QString TVer::caption()
{
    return QCoreApplication::translate("Versiondialog", "版本信息") +
           QString(48, QLatin1Char(' ')) + QStringLiteral("2007-03-12 Ver 1.23");
}

namespace
{

QLabel* makeLabel(const QString& name, const QString& text, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setObjectName(name);
    return label;
}

} // namespace

// Widgets are made first, then the signals and the dispatch row are connected, and FormCreate runs
// last because it writes into Label3, Label4 and SpinEdit1.
TVer::TVer(ConsoleContext& ctx, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowCloseButtonHint),
      m_ctx(ctx)
{
    setObjectName(QStringLiteral("Ver"));
    setWindowTitle(caption());

    Label4 = makeLabel(QStringLiteral("Label4"), {}, this);
    QFont big = Label4->font();
    big.setPointSize(18);
    big.setBold(true);
    Label4->setFont(big);
    Label4->setAlignment(Qt::AlignCenter);
    Label3 = makeLabel(QStringLiteral("Label3"), {}, this);
    QFont second = Label3->font();
    second.setPointSize(12);
    Label3->setFont(second);
    Label3->setAlignment(Qt::AlignCenter);

    Label6 = makeLabel(QStringLiteral("Label6"),
                       QCoreApplication::translate("Versiondialog", "产品类别:"), this);
    Label5 = makeLabel(QStringLiteral("Label5"),
                       QCoreApplication::translate("Versiondialog", "型号:"), this);
    Label7 = makeLabel(QStringLiteral("Label7"),
                       QCoreApplication::translate("Versiondialog", "面板类别:"), this);
    for (QLabel* l : {Label6, Label5, Label7})
        l->setWordWrap(true);

    auto* line = new QFrame(this);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);

    Label1 = makeLabel(QStringLiteral("Label1"),
                       QCoreApplication::translate("Versiondialog", "硬件模块版本"), this);
    SpinEdit1 = new QSpinBox(this);
    SpinEdit1->setObjectName(QStringLiteral("SpinEdit1"));
    SpinEdit1->setRange(0, 50);
    Button1 = new QPushButton(QCoreApplication::translate("Versiondialog", "读取"), this);
    Button1->setObjectName(QStringLiteral("Button1"));
    Button1->setToolTip(
        QCoreApplication::translate("Versiondialog", "点击读取各个硬件模块的版本信息。"));
    // Keeps the button from becoming the dialog's default button when it takes focus.
    Button1->setAutoDefault(false);
    Label2 = makeLabel(QStringLiteral("Label2"), {}, this);
    Label2->setMinimumWidth(120);

    auto* query = new QHBoxLayout;
    query->addWidget(Label1);
    query->addWidget(SpinEdit1);
    query->addWidget(Button1);
    query->addWidget(Label2, 1);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Label4);
    layout->addWidget(Label3);
    layout->addSpacing(4);
    layout->addWidget(Label6);
    layout->addWidget(Label5);
    layout->addWidget(Label7);
    layout->addStretch();
    layout->addWidget(line);
    layout->addLayout(query);
    setFixedSize(377, 237);

    connect(Button1, &QPushButton::clicked, this, &TVer::Button1Click);
    connect(&m_ctx.link, &ConsoleLink::modelReported, this, &TVer::modelReported);
    connect(&m_ctx.link, &ConsoleLink::panelInfoReported, this, &TVer::panelInfoReported);
    addDispatchRows();

    FormCreate();
}

void TVer::FormCreate()
{
    SpinEdit1->setValue(16);
    // With a parent, the second title line copies the main window's caption; without one it falls
    // back to the [Option] Title entry, and stays empty when no InfoIni is loaded.
    if (parentWidget())
        Label3->setText(parentWidget()->window()->windowTitle());
    else if (m_ctx.InfoIni)
        Label3->setText(
            m_ctx.InfoIni->readString(infokeys::Option, infokeys::Title, infokeys::TitleDefault));
    Label4->setText(m_ctx.InfoIni ? m_ctx.InfoIni->readString(infokeys::Option, infokeys::Logotitle)
                                  : QString());
}

bool TVer::canQuery(int module)
{
    // For example, 2 and 16 pass, while 0 and 15 do not.
    return module >= 16 || module == 2;
}

QString TVer::versionText(const busframe::AnswerView& answer)
{
    return QStringLiteral("%1: %2.%3.%4")
        .arg(answer.module())
        .arg(answer.data(0))
        .arg(answer.data(1))
        .arg(answer.data(2));
}

void TVer::Button1Click()
{
    const int module = SpinEdit1->value();
    // A number that cannot be asked leaves the previous version line standing and sends nothing.
    if (!canQuery(module))
        return;
    Label2->clear();
    // repaint draws the cleared label at once, before the request goes out, so an old version is
    // not seen while waiting.
    Label2->repaint();
    m_ctx.link.send({module, command::Version, 0});
}

void TVer::VersionAnswer(const busframe::AnswerView& answer)
{
    Label2->setText(versionText(answer));
}

void TVer::addDispatchRows()
{
    ConsoleState& s = m_ctx.state;
    // The row accepts a Version answer from any module, but only while no handshake is pending;
    // `s` is held by reference, so the test reads the state when the answer arrives, not when the
    // row was added.
    m_ctx.link.addRow(this, {DispatchRow::kAnyModule, command::Version,
                             QStringLiteral("not HandshakePending"),
                             [&s](const busframe::AnswerView&) { return !s.HandshakePending; },
                             [this](const busframe::AnswerView& a) { VersionAnswer(a); },
                             QStringLiteral("TVer")});
}

void TVer::modelReported(const ModelAnswer& answer)
{
    // Unrecognised model answers leave the lines as they were.
    if (!answer.recognised)
        return;
    Label5->setText(answer.modelText);
    // Set, not appended: a repeated answer shows the product once.
    Label6->setText(kProductPrefix + answer.productText);
}

void TVer::panelInfoReported(const QByteArray& answer)
{
    const PanelInfo p = parsePanelInfo(busframe::AnswerView(answer));
    // A panel answer whose material is not known keeps the previous panel line.
    if (p.materialKnown)
        Label7->setText(p.panelText);
}

} // namespace console
