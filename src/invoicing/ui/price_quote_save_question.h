#pragma once

#include <QDialog>
#include <functional>

// The short question before a price quote is saved: no stock or cash moves.
class PriceQuoteSaveQuestion : public QDialog {
    Q_OBJECT
public:
    explicit PriceQuoteSaveQuestion(QWidget* parent);
    // Opens it over the parent's window and returns at once; `answered`
    // runs once it has closed, true on "Save price quote".
    static void ask(QWidget* parent, std::function<void(bool save)> answered);
};
