#pragma once

#include "partners/partner_directory_row.h"
#include "partners/ui/partner_module_context.h"
#include "printing/partner_voucher_pdf_input.h"

#include <QDateTime>
#include <QDialog>
#include <optional>

class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;

// One opening balance of one given supplier: whether the store owes the
// supplier ("For him") or the supplier owes the store ("Due on him"), the
// amount, a description and the entry date. The voucher number is taken
// when the entry is stored; the payment or receipt voucher is printed at
// once after the save, and the form then closes with true. A save in
// progress ignores further presses.
class SupplierOpeningBalanceFormPage : public QDialog {
    Q_OBJECT
public:
    struct Saved {
        QString supplierName;
        double amount = 0;
        QDateTime entryDate;
        bool weOwe = true;
        QString voucherNumber;
        QString notes;
    };

    SupplierOpeningBalanceFormPage(PartnerModuleContext context, const PartnerDirectoryRow& supplier,
                                   QWidget* parent = nullptr);

    // Opens over the parent and returns at once (null for a row without a
    // supplier); `saved` runs after it closed, only after a save.
    static SupplierOpeningBalanceFormPage* open(const PartnerModuleContext& context,
                                                const PartnerDirectoryRow& supplier, QWidget* parent,
                                                std::function<void()> saved = {});
    // The name, then " · " and the number when there is one.
    static QString displayName(const PartnerDirectoryRow& supplier);
    static PartnerVoucherPdfInput voucherFor(const Saved& saved, const PartnerModuleContext& context);

    bool weOwe() const { return _weOwe; }
    bool isSaving() const { return _saving; }
    const std::optional<Saved>& saved() const { return _saved; }
    QString lastMessage() const { return _lastMessage; }
    QString explanation() const;
    std::optional<bool> result() const { return _result; }

    void setWeOwe(bool weOwe);
    void setAmountText(const QString& text);
    void setNotesText(const QString& text);
    void setEntryDay(const QDate& day);
    void resetForm();
    // Stores the entry, prints its voucher and closes with true; a refusal
    // or failure keeps the input.
    void save();

private:
    void refreshChips();
    void showMessage(const QString& text);
    void setSaving(bool saving);

    PartnerModuleContext _ctx;
    PartnerDirectoryRow _supplier;
    bool _weOwe = true;
    bool _saving = false;
    std::optional<Saved> _saved;
    std::optional<bool> _result;
    QString _lastMessage;

    QPushButton* _owedChip = nullptr;
    QPushButton* _oweChip = nullptr;
    QLabel* _explanation = nullptr;
    QLineEdit* _amount = nullptr;
    QLineEdit* _notes = nullptr;
    QDateEdit* _date = nullptr;
    QPushButton* _save = nullptr;
    QPushButton* _reset = nullptr;
    QPushButton* _close = nullptr;
};
