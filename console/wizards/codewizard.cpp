/*
 * Builds the RS-232 code wizard dialog and runs its pick, load and write flow. Picking a brand in
 * ListBox1 lists that brand folder's model files in ListBox2. Picking a model loads its code file
 * and shows the result, and Button1 turns the loaded file into a write plan that the dialog's own
 * WriteSequencer sends. m_brandRow and m_modelRow remember which rows are already shown, so a
 * repeated picked signal on the same row does nothing; a brand change or a new showing resets the
 * model state below it. m_loaded holds a file only after a load with no error, and it alone gates
 * writing.
 */
#include "console/wizards/codewizard.h"

#include "console/context/consolecontext.h"
#include "console/setup/writesequence.h"
#include "console/wizards/wizardparts.h"
#include "platform/uitext.h"

#include <QCoreApplication>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace console
{

namespace
{
// Tooltip while no model is loaded; the constructor, FormShow and each new showing put it back,
// and a valid model pick replaces it with kWriteHint.
const platform::UiText kNoModelHint{"Codewizard",
                                    QT_TRANSLATE_NOOP("Codewizard", "你还没选择投影机型号！")};
const platform::UiText kWriteHint{
    "Codewizard",
    QT_TRANSLATE_NOOP("Codewizard", "点击  写入  即可将您选择的型号投影机的232码写到中控！")};
const platform::UiText kDone{"Codewizard", QT_TRANSLATE_NOOP("Codewizard", "写入完成")};
const QString kRed = QStringLiteral("color: red;");
// Edit indices of the baud and parity fields; Edit[0..3] before them hold the four codes, filled
// from the file's texts in order.
constexpr int kBaudField = 4;
constexpr int kParityField = 5;

QLabel* redLabel(const QString& text, QWidget* parent)
{
    auto* l = new QLabel(text, parent);
    l->setStyleSheet(kRed);
    return l;
}
} // namespace

// The WriteSequencer has the dialog as its Qt parent, so it is deleted with the dialog; it sends
// over the context's link and clock.
Tfullscr::Tfullscr(ConsoleContext& ctx, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowCloseButtonHint),
      m_ctx(ctx), m_writer(new WriteSequencer(ctx.link, ctx.clock, this))
{
    setObjectName(QStringLiteral("fullscr"));
    setWindowTitle(QCoreApplication::translate("Codewizard", "232码设置向导"));
    setFixedSize(kWidth, kHeight);
    setToolTip(kNoModelHint); // FormCreate

    ListBox1 = new wizard::PickList(QStringLiteral("ListBox1"), this);
    ListBox2 = new wizard::PickList(QStringLiteral("ListBox2"), this);

    auto* lists = new QGridLayout;
    lists->addWidget(new QLabel(QCoreApplication::translate("Codewizard", "选择投影机品牌"), this),
                     0, 0);
    lists->addWidget(new QLabel(QCoreApplication::translate("Codewizard", "选择投影机型号"), this),
                     0, 1);
    lists->addWidget(ListBox1, 1, 0);
    lists->addWidget(ListBox2, 1, 1);

    const QStringList captions = {QCoreApplication::translate("Codewizard", "开"),
                                  QCoreApplication::translate("Codewizard", "关"),
                                  QCoreApplication::translate("Codewizard", "视频"),
                                  QStringLiteral("RGB"),
                                  QCoreApplication::translate("Codewizard", "波特率"),
                                  QCoreApplication::translate("Codewizard", "校验位")};
    auto* fields = new QGridLayout;
    // Edit[0..3] each get a row of their own with the field spanning three columns; Edit[4] and
    // Edit[5] share row 4. For example, i = 5 gives row 4, label in column 2 and field in column
    // 3, and i = 4 gives label column 0 and field column 1.
    for (int i = 0; i < int(Edit.size()); ++i) {
        Edit[i] = new QLineEdit(this);
        Edit[i]->setObjectName(QStringLiteral("Edit%1").arg(i + 1));
        Edit[i]->setReadOnly(true);
        const int row = i < 4 ? i : 4;
        const int column = i < 4 ? 0 : (i - 4) * 2;
        fields->addWidget(new QLabel(captions[i], this), row, column);
        fields->addWidget(Edit[i], row, column + 1, 1, i < 4 ? 3 : 1);
    }
    Label9 = redLabel(QString(), this);
    Label9->setObjectName(QStringLiteral("Label9"));
    Label9->setWordWrap(true);

    Button1 = wizard::wizardButton(QStringLiteral("Button1"),
                                   QCoreApplication::translate("Codewizard", "写入"), this);
    Button1->setToolTip(kWriteHint);
    Button2 = wizard::wizardButton(QStringLiteral("Button2"),
                                   QCoreApplication::translate("Codewizard", "退出"), this);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(lists, 1);
    layout->addLayout(fields);
    layout->addWidget(Label9);
    layout->addWidget(redLabel(QCoreApplication::translate(
                                   "Codewizard", "提供的232码只作参考用，本公司不能保证其准确性，"),
                               this));
    layout->addWidget(redLabel(
        QCoreApplication::translate("Codewizard", "若要准确的232码，请参阅投影机说明书或与投影机"),
        this));
    layout->addWidget(redLabel(QCoreApplication::translate("Codewizard", "供应商联系。"), this));
    layout->addLayout(wizard::buttonRow(Button1, Button2));

    // The current rows, however they moved (mouse or keyboard), are the brand
    // and model shown and written.
    connect(ListBox1, &wizard::PickList::picked, this, &Tfullscr::ListBox1Click);
    connect(ListBox2, &wizard::PickList::picked, this, &Tfullscr::ListBox2Click);
    connect(Button1, &QPushButton::clicked, this, &Tfullscr::Button1Click);
    connect(Button2, &QPushButton::clicked, this, &Tfullscr::Button2Click);
}

// Plain concatenation: any separator between ExeDir and the folder name has to come from ExeDir
// itself.
QString Tfullscr::libraryDir() const
{
    return m_ctx.state.ExeDir + QStringLiteral("232Code/");
}

// Empty when ListBox1 has no current item; ListBox1Click calls it only after a row of 0 or more.
QString Tfullscr::brandDir() const
{
    const QListWidgetItem* brand = ListBox1->currentItem();
    return brand ? libraryDir() + brand->text() + QLatin1Char('/') : QString();
}

// Every showing rereads the brand folders and drops any earlier pick, so the lists follow the
// library as it is on disk at that moment.
void Tfullscr::showEvent(QShowEvent* event)
{
    FormShow();
    QDialog::showEvent(event);
}

void Tfullscr::FormShow()
{
    ListBox1->setNames(wizard::projectorBrands(libraryDir()));
    ListBox2->clear();
    m_models.clear();
    // Resetting the remembered rows to -1 makes the next pick of any row, even row 0, count as a
    // change in ListBox1Click and ListBox2Click.
    m_brandRow = -1;
    m_modelRow = -1;
    clearFields();
    Button1->setEnabled(false);
    setToolTip(kNoModelHint);
}

void Tfullscr::clearFields()
{
    for (QLineEdit* e : Edit)
        e->clear();
    Label9->clear();
    m_loaded.reset();
}

void Tfullscr::ListBox1Click()
{
    // currentRow is -1 when the list has no current item; in that case everything below is cleared
    // and no models are listed.
    const int p = ListBox1->currentRow();
    if (p == m_brandRow)
        return; // that brand's models are listed already
    m_brandRow = p;
    // Another brand: its models, and no model chosen.
    clearFields();
    ListBox2->clear();
    m_models.clear();
    m_modelRow = -1;
    Button1->setEnabled(false);
    if (p < 0)
        return;
    // m_models keeps the files in list order, so a ListBox2 row is also an index into m_models.
    m_models = wizard::projectorModels(brandDir());
    QStringList names;
    for (const wizard::ProjectorModelFile& f : m_models)
        names << f.model;
    ListBox2->setNames(names);
}

void Tfullscr::ListBox2Click()
{
    const int p = ListBox2->currentRow();
    if (p == m_modelRow)
        return; // that model is loaded already
    m_modelRow = p;
    // Rows outside m_models, including -1 for no current item, leave nothing loaded and the write
    // button off.
    if (p < 0 || p >= m_models.size()) {
        m_loaded.reset();
        Button1->setEnabled(false);
        return;
    }
    // The button is enabled before loading and disabled again below if the load fails.
    Button1->setEnabled(true);
    setToolTip(kWriteHint);
    // The code row size comes from the controller's model code in state; Button1Click passes the
    // same value when it builds the plan.
    const wizard::ProjectorCodeLoad load = wizard::loadProjectorCodes(
        brandDir() + m_models[p].fileName, wizard::codeRowSize(m_ctx.state.modelCode));
    // showLoad runs before the ok check, so a partly loaded file still shows its codes up to the
    // failing one beside the error message.
    showLoad(load);
    if (!load.ok()) {
        m_loaded.reset();
        Button1->setEnabled(false);
        m_ctx.dialogs.message(this, load.error);
        return;
    }
    // Only an error-free load is kept; Button1Click writes from this copy, not from the text in
    // the fields.
    m_loaded = load.file;
}

// Shows what the load read: the codes up to the one that failed, the serial
// settings only when every code loaded.
void Tfullscr::showLoad(const wizard::ProjectorCodeLoad& load)
{
    if (!load.found) {
        clearFields();
        return;
    }
    const wizard::ProjectorCodeFile& f = load.file;
    Label9->setText(f.explain);
    // The count includes the failing code only when the load is not ok. For example, with four
    // codes, loadedCodes 2 and a failed load give 3: two good codes plus the failing one's text. A
    // full, ok load gives min(4, 4 + 0) = 4.
    const int shown = std::min(wizard::kProjectorCodes, load.loadedCodes + (load.ok() ? 0 : 1));
    for (int i = 0; i < shown; ++i)
        Edit[i]->setText(f.texts[i]);
    // Baud and parity stay blank unless every code loaded, even when the file holds them.
    if (load.loadedCodes < wizard::kProjectorCodes)
        return;
    Edit[kBaudField]->setText(QString::number(f.baudRate));
    // An empty name from parityName leaves the parity field untouched.
    const QString parity = wizard::parityName(f.parity);
    if (!parity.isEmpty())
        Edit[kParityField]->setText(parity);
}

void Tfullscr::Button1Click()
{
    // Nothing is written without an error-free loaded file.
    if (!m_loaded)
        return;
    const WritePlan plan =
        wizard::codeWizardPlan(*m_loaded, wizard::codeRowSize(m_ctx.state.modelCode));
    if (!plan.ok()) {
        m_ctx.dialogs.message(this, plan.error);
        return;
    }
    // Sent reports completion, Busy gets no message, and any other result is shown through
    // writeFailureText.
    const WriteResult result = m_writer->run(plan.steps);
    if (result == WriteResult::Sent)
        m_ctx.dialogs.message(this, kDone);
    else if (result != WriteResult::Busy)
        m_ctx.dialogs.message(this, writeFailureText(result));
}

void Tfullscr::Button2Click()
{
    close();
}

} // namespace console
