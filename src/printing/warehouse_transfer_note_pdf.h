#pragma once

#include "printing/warehouse_transfer_note_input.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>

// The printed note that goes with a transfer between two warehouses: the
// two ends, the date, the short transfer number and the notes in two boxes,
// the lines with their quantities and totals, and the two signature blanks,
// in Arabic (right to left) or English.
class WarehouseTransferNotePdf {
public:
    static QByteArray build(bool english, const WarehouseTransferNoteInput& transfer, const QString& storeName);

    // The first 8 characters of the id (all of it when shorter).
    static QString transferNumber(const std::optional<QString>& id);
    // "yyyy-MM-dd HH:mm:ss" of a stored date; a text that is no date and
    // time prints as stored (cleaned for the PDF).
    static QString dateText(const QString& stored);
    // A quantity without decimals when whole, else with exactly two.
    static QString quantityText(double quantity);
    // "warehouse_transfer_<id>_yyyyMMdd_HHmmss.pdf" ("transfer" without an id).
    static QString fileName(const std::optional<QString>& id, const QDateTime& now = QDateTime::currentDateTime());
};
