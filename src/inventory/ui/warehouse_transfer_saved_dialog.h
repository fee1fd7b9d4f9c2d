#pragma once

#include "printing/warehouse_transfer_note_input.h"

#include <QDialog>

class HeldStoreSettings;

// Says a warehouse transfer was saved: its route and item count, with the
// preview and print of its note. Only its buttons close it (Escape is
// ignored). Arabic and right to left in both interface languages. The
// settings (which outlive it) give the note its store name.
class WarehouseTransferSavedDialog : public QDialog {
    Q_OBJECT
public:
    WarehouseTransferSavedDialog(const HeldStoreSettings& settings, const WarehouseTransferNoteInput& note,
                                 qint64 lineCount, QWidget* parent);
};
