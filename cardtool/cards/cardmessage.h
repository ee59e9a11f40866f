// TfrmMessage, "信息": lists the card numbers the reader reports.
#pragma once

#include <QWidget>

class QAction;
class QPlainTextEdit;

namespace cardtool
{

// "信息": the card numbers reported by the reader, one line each.
class TfrmMessage : public QWidget
{
    Q_OBJECT
public:
    explicit TfrmMessage(QWidget* parent = nullptr);

    void ClearClick(); // pop-up menu 清除

    QPlainTextEdit* Memo1 = nullptr;
    QAction* actClear = nullptr;

protected:
    void resizeEvent(QResizeEvent* event) override;
};

} // namespace cardtool
