// ReaderLine: what the card tool's line carries, for observers such as the
// line monitor.
#pragma once

#include <QByteArray>
#include <QObject>

namespace cardtool
{

class ReaderLine : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;

signals:
    // A frame was written.
    void frameSent(const QByteArray& frame);
    // A chunk came from the line, before the main window parses it.
    void chunkReceived(const QByteArray& chunk);
};

} // namespace cardtool
