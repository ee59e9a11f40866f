// TLineMonitor, the installer's line monitor: every frame sent and chunk
// received, live, with pause, clear, module filter, copy and save.
#pragma once

#include "platform/linemonitor/linemonitormodel.h"

#include <QList>
#include <QMetaObject>
#include <QSet>
#include <QWidget>
#include <functional>

class QCheckBox;
class QComboBox;
class QPushButton;
class QTableView;
class QTimer;

namespace platform
{
class Clock;
class Dialogs;
} // namespace platform

namespace platform::linemonitor
{

class EntryTable;

class TLineMonitor : public QWidget
{
    Q_OBJECT
public:
    // Connects the program's line signals to frameSent/chunkReceived; called
    // each time the window is shown. The connections are dropped when it hides,
    // so a closed monitor costs the line nothing.
    using Attach = std::function<QList<QMetaObject::Connection>(TLineMonitor&)>;

    TLineMonitor(Decoder decoder, Clock& clock, Dialogs& dialogs, Attach attach,
                 QWidget* parent = nullptr, int capacity = Model::kDefaultCapacity);
    ~TLineMonitor() override;

    [[nodiscard]] const Model& model() const { return m_model; }
    [[nodiscard]] bool attached() const { return !m_connections.isEmpty(); }
    // The rows the table shows (after the filter), oldest first.
    [[nodiscard]] QList<const Entry*> shownEntries() const;

    // The program's own line, named as setOwnLineName says.
    void frameSent(const QByteArray& frame);
    void chunkReceived(const QByteArray& chunk);
    // Another line the program has open (a room's); `line` names it.
    void frameSentOn(const QString& line, const QByteArray& frame);
    void chunkReceivedOn(const QString& line, const QByteArray& chunk);
    // The name the program's own line goes by (empty: none).
    void setOwnLineName(const QString& name);
    // A connection made while shown (a line opened later), dropped with the others.
    void keepConnection(const QMetaObject::Connection& connection);
    // The line column is shown: frames of more than one line were heard.
    [[nodiscard]] bool showsLines() const;

    // Toolbar actions.
    void clearClick();
    void copySelection();
    void saveClick();
    void setModuleFilter(std::optional<int> module);

    QCheckBox* PauseBox = nullptr;
    QPushButton* ClearButton = nullptr;
    QComboBox* ModuleCombo = nullptr;
    QPushButton* CopyButton = nullptr;
    QPushButton* SaveButton = nullptr;
    QTableView* Table = nullptr;

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    // Rows are added to the table at most this often; the history takes each
    // entry at once.
    static constexpr int kFlushMs = 50;

    void record(Direction direction, const QByteArray& bytes, const QString& line);
    // Adds the entries recorded since the last burst to the table.
    void showRecorded();
    void noteModule(int module);
    void detach();

    Model m_model;
    Clock& m_clock;
    Dialogs& m_dialogs;
    Attach m_attach;
    QList<QMetaObject::Connection> m_connections;
    EntryTable* m_table = nullptr;
    QTimer* m_flush = nullptr;
    QSet<int> m_knownModules;
    QString m_ownLine;
    QSet<QString> m_linesHeard;
    bool m_scrollPending = false;
};

} // namespace platform::linemonitor
