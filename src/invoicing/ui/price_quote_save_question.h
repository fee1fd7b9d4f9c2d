#pragma once

#include <QDialog>

// The short question before a price quote is saved: no stock or cash moves.
class PriceQuoteSaveQuestion : public QDialog {
    Q_OBJECT
public:
    explicit PriceQuoteSaveQuestion(QWidget* parent);
    // True on "Save price quote".
    static bool ask(QWidget* parent);
};
