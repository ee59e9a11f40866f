// WriteCheckDialog, the list of fields that read back otherwise than written.
#pragma once

#include "console/setup/writecheck.h"

#include <QDialog>

class QTableWidget;

namespace console
{

// Shows a check's differences: page, field, written value, read value.
class WriteCheckDialog : public QDialog
{
    Q_OBJECT
public:
    explicit WriteCheckDialog(const writecheck::Report& report, QWidget* parent = nullptr);

    QTableWidget* differences = nullptr;
};

} // namespace console
