#pragma once

#include "inventory/warehouse_transfer_line_row.h"
#include "printing/warehouse_transfer_note_input.h"

#include <QDialog>
#include <vector>

class HeldStoreSettings;

// One transfer of the log: its route and the quantity of each product, with
// the preview and print of its note. Arabic and right to left in both
// interface languages. The settings (which outlive it) give the note its
// store name.
class WarehouseTransferDetailDialog : public QDialog {
    Q_OBJECT
public:
    WarehouseTransferDetailDialog(const HeldStoreSettings& settings, const WarehouseTransferNoteInput& note,
                                  const std::vector<WarehouseTransferLineRow>& lines, QWidget* parent);
};
