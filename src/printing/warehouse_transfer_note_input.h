#pragma once

#include <QList>
#include <QString>
#include <optional>

// What a warehouse transfer note prints: the transfer as the screen holds
// it (a logged transfer, or the one just saved) and its lines in order.
struct WarehouseTransferNoteInput {
    struct Line {
        std::optional<QString> productName;
        std::optional<QString> productBarcode;
        double quantity = 0;
    };
    std::optional<QString> id;
    std::optional<QString> fromWarehouseName;
    std::optional<QString> toWarehouseName;
    // Local ISO-8601 text, or whatever was stored.
    QString transferDate;
    std::optional<QString> notes;
    QList<Line> lines;
};
