#pragma once

#include <QString>
#include <optional>

// The checks a save of the store settings screen runs on the typed fields,
// in the order they run; the first that fails gives the message the screen
// shows, and nothing is saved.
class StoreSettingsFieldCheck {
public:
    // The fields as typed.
    struct Typed {
        QString storeName;
        QString currencyCode;
        QString logoPath;
        QString stampPath;
        QString backupFolderPath;
        QString lowStockThreshold;
        QString taxPercent;
        QString lineQtyStep;
        QString recentSaleRibbonLimit;
        QString returnWindowDays;
        QString returnMaxAmount;
    };
    // What a save takes from them: texts trimmed (the currency code in
    // capitals), numbers read.
    struct Values {
        QString storeName;
        QString currencyCode;
        QString logoPath;
        QString stampPath;
        QString backupFolderPath;
        double lowStockThreshold = 0;
        double taxPercent = 0;
        double lineQtyStep = 1;
        qint64 recentSaleRibbonLimit = 0;
        qint64 returnWindowDays = 0;
        double returnMaxAmount = 0;
    };
    // The values when every check passed; else none and the message.
    struct Outcome {
        std::optional<Values> values;
        QString message;
    };

    // In order: a store name; a currency code; the logo and the stamp, when
    // given, are files; the backup folder, when given, is a folder; the
    // low-stock threshold 0..1000000; the tax 0..100 %; the quantity step
    // 0.01..999; the recent sales ribbon 3..100 whole; the return window
    // 0..3650 days; the return ceiling not below zero. The return window and
    // ceiling read as 0 when they are not numbers (0 means no limit).
    static Outcome check(const Typed& typed);
};
