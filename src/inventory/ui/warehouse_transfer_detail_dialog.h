#pragma once

#include "inventory/warehouse_transfer_line_row.h"
#include "printing/warehouse_transfer_note_input.h"

#include <QDialog>
#include <vector>

// One transfer of the log: its route and the quantity of each product, with
// the preview and print of its note. Arabic and right to left in both
// interface languages.
class WarehouseTransferDetailDialog : public QDialog {
    Q_OBJECT
public:
    WarehouseTransferDetailDialog(const WarehouseTransferNoteInput& note,
                                  const std::vector<WarehouseTransferLineRow>& lines, QWidget* parent);
};
