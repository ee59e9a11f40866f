#pragma once

#include "cardtool/link/cardcontext.h"

#include <QDialog>

class QDateEdit;
class QPushButton;

namespace cardtool
{

// The date-range query windows: a start and an end date, "查     询" and
// "取    消". Modal; both dates start at the day the tool was started.
class DateRangeWindow : public QDialog
{
    Q_OBJECT
public:
    DateRangeWindow(CardContext& ctx, const QString& caption, QWidget* parent);

    void showModal();
    void Button1Click(); // 查     询
    void Button2Click(); // 取    消

    QDateEdit* dtp1 = nullptr;
    QDateEdit* dtp2 = nullptr;
    QPushButton* Button1 = nullptr;
    QPushButton* Button2 = nullptr;

signals:
    // The main window's status panel 1 is to show `text` (empty clears it).
    void statusReported(const QString& text);

protected:
    // Lays out the grid and returns the query payload for the two dates.
    virtual QByteArray prepareQuery(const QDate& from, const QDate& to) = 0;
    CardContext& m_ctx;
};

// Swipe records between two dates.
class TfrmRecord : public DateRangeWindow
{
    Q_OBJECT
public:
    TfrmRecord(CardContext& ctx, QWidget* parent);

signals:
    // The main window's grid is to be laid out for swipe records.
    void recordGridWanted();

protected:
    QByteArray prepareQuery(const QDate& from, const QDate& to) override;
};

// Schedule cards between two dates (months and days only on the line).
class Tfrmclass : public DateRangeWindow
{
    Q_OBJECT
public:
    Tfrmclass(CardContext& ctx, QWidget* parent);

signals:
    // The main window's grid is to be laid out for schedule cards.
    void scheduleGridWanted();

protected:
    QByteArray prepareQuery(const QDate& from, const QDate& to) override;
};

} // namespace cardtool
