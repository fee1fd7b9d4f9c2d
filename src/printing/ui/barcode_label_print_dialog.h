#pragma once

#include "printing/barcode_label_print_options.h"

#include <QDialog>

#include <functional>
#include <QString>
#include <optional>

class BarcodeLabelLivePreview;
class HeldStoreSettings;
class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;
class QWidget;

// Where the user chooses the paper, the sheet grid, the copies and what each
// barcode label shows, with a live preview that follows every change.
class BarcodeLabelPrintDialog : public QDialog {
    Q_OBJECT
public:
    BarcodeLabelPrintDialog(QWidget* parent, const QString& barcode, const QString& priceText,
                            const QString& productName, const QString& storeName);

    const BarcodeLabelPrintOptions& options() const { return _options; }
    QString summaryText() const;
    QString copiesError() const;

    void setPaper(BarcodeLabelPaperMode mode);
    void applyPreset(int columns, int rows);
    void adjustGrid(int columnsDelta, int rowsDelta);
    void setCopies(int n);
    void stepCopies(int direction);
    void setCopiesText(const QString& text);
    // Closes with the options, or shows the copies error and stays.
    void submit();

    BarcodeLabelLivePreview* preview() const { return _preview; }

    // Shows the dialog over the parent's window and returns at once;
    // `chosen` gets the options once the user printed (never when closed).
    static void ask(QWidget* parent, const QString& barcode, const QString& priceText, const QString& productName,
                    const QString& storeName, std::function<void(const BarcodeLabelPrintOptions& options)> chosen);

private:
    void build();
    void refresh();
    int fieldCopies() const;

    QString _barcode;
    QString _price;
    QString _product;
    QString _store;
    BarcodeLabelPrintOptions _options;
    BarcodeLabelLivePreview* _preview = nullptr;
    QList<QPushButton*> _paperChips;
    QWidget* _sheetPart = nullptr;
    QLabel* _columnsValue = nullptr;
    QLabel* _rowsValue = nullptr;
    QToolButton* _columnsDown = nullptr;
    QToolButton* _columnsUp = nullptr;
    QToolButton* _rowsDown = nullptr;
    QToolButton* _rowsUp = nullptr;
    QLabel* _perPage = nullptr;
    QList<QPair<int, QPushButton*>> _copyChips;
    QLineEdit* _copies = nullptr;
    QLabel* _copiesError = nullptr;
    QLabel* _summary = nullptr;
    QCheckBox* _storeSwitch = nullptr;
    QCheckBox* _productSwitch = nullptr;
    QCheckBox* _priceSwitch = nullptr;
    QCheckBox* _digitsSwitch = nullptr;
};

// The product row's "print barcode label": asks for the options, builds the
// label PDF with the store name as the settings hold it and opens it in the
// report preview, from which it is printed, shared or saved. A barcode
// Code 128 cannot carry is explained in a notice.
void printBarcodeLabels(QWidget* parent, const HeldStoreSettings& settings, const QString& barcode,
                        const QString& priceText, const QString& productName);
