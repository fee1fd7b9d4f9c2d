#pragma once

#include "printing/warehouse_transfer_note_input.h"

#include <QByteArray>
#include <QString>
#include <functional>

class HeldStoreSettings;
class QWidget;

// Prints or previews a transfer's note in the interface language under the
// store's name. Printing goes through the system print dialog; a cancelled
// dialog says nothing. A failure is told in the asking screen's snack bar.
// Where the finished bytes go can be replaced (tests).
class WarehouseTransferNotePrinting {
public:
    struct Output {
        // Hands the note to the print dialog, which opens over the context
        // and returns at once.
        std::function<void(QWidget* context, const QByteArray& pdf)> print;
        std::function<void(QWidget* context, const QByteArray& pdf, const QString& fileName, const QString& title)>
            preview;
    };
    static Output& output();
    static void resetOutput();

    // Both return whether the note was handed to its output (for a print,
    // the dialog that is then open). The store's name is
    // read from the settings when the note is built.
    static bool print(QWidget* context, const HeldStoreSettings& settings,
                      const WarehouseTransferNoteInput& transfer);
    static bool preview(QWidget* context, const HeldStoreSettings& settings,
                        const WarehouseTransferNoteInput& transfer);
};
