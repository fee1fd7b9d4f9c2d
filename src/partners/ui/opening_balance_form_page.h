#pragma once

#include "partners/customer_opening_balance_cash_effect.h"
#include "partners/partner_row.h"
#include "partners/ui/partner_module_context.h"
#include "printing/partner_voucher_pdf_input.h"

#include <QDateTime>
#include <QDialog>
#include <optional>
#include <vector>

class QDateEdit;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QToolButton;
class QWidget;

// One customer's opening balance: the customer (searched by name, phone or
// number), whether the customer owes the store or is owed, the amount, the
// cash that moved with it, a description and the entry date. It shows the
// number the voucher will likely get; the number is taken when the entry is
// stored, and the saved-result dialog prints the receipt or payment voucher
// with the number actually stored. A save in progress ignores further
// presses.
class OpeningBalanceFormPage : public QDialog {
    Q_OBJECT
public:
    struct Saved {
        QString customerName;
        double amount = 0;
        QDateTime entryDate;
        bool customerOwesUs = true;
        QString voucherNumber;
        QString notes;
    };

    OpeningBalanceFormPage(PartnerModuleContext context, std::vector<PartnerRow> customers,
                           const QString& initialCustomerId, QWidget* parent = nullptr);

    // Opens over the parent and returns at once; `saved` runs after it
    // closed, only after a save.
    static OpeningBalanceFormPage* open(const PartnerModuleContext& context, std::vector<PartnerRow> customers,
                                        const QString& initialCustomerId, QWidget* parent,
                                        std::function<void()> saved = {});

    // The first 25 customers whose name, phone or number holds the query.
    static std::vector<PartnerRow> customerPickMatches(const std::vector<PartnerRow>& customers, const QString& query);
    // The voucher of a saved entry, as printed.
    static PartnerVoucherPdfInput voucherFor(const Saved& saved, const PartnerModuleContext& context);

    QString selectedId() const { return _selectedId; }
    QString voucherText() const;
    bool voucherLoading() const { return _voucherLoading; }
    bool isSaving() const { return _saving; }
    const std::optional<Saved>& saved() const { return _saved; }
    QString lastMessage() const { return _lastMessage; }
    QStringList matchIds() const;

    void setSearchText(const QString& text);
    void pickCustomer(const QString& id);
    void clearCustomer();
    void setOwesUs(bool owesUs);
    void setCashEffect(CustomerOpeningBalanceCashEffect effect);
    void setAmountText(const QString& text);
    void setNotesText(const QString& text);
    void setEntryDay(const QDate& day);
    void refreshVoucherNumber();
    void resetForm();
    // Stores the entry; on success shows the saved-result dialog unless
    // showResult is false (then the form stays open with saved() set).
    void save(bool showResult = true);
    // Prints the saved entry's voucher, then closes the form with true.
    void printSavedVoucher();
    void finish();

private:
    void refreshCustomerPart();
    void refreshChips();
    void showMessage(const QString& text);
    void setSaving(bool saving);
    void showSavedResultDialog();
    QString customerName() const;

    PartnerModuleContext _ctx;
    std::vector<PartnerRow> _customers;
    QString _selectedId;
    bool _owesUs = true;
    CustomerOpeningBalanceCashEffect _cashEffect = CustomerOpeningBalanceCashEffect::none;
    bool _voucherLoading = true;
    bool _saving = false;
    bool _finished = false;
    std::optional<Saved> _saved;
    QString _lastMessage;

    QWidget* _searchBox = nullptr;
    QLineEdit* _search = nullptr;
    QLabel* _searchHint = nullptr;
    QListWidget* _matches = nullptr;
    QWidget* _chosenTile = nullptr;
    QLabel* _chosenName = nullptr;
    QPushButton* _dueChip = nullptr;
    QPushButton* _creditChip = nullptr;
    std::vector<std::pair<CustomerOpeningBalanceCashEffect, QPushButton*>> _cashChips;
    QLineEdit* _amount = nullptr;
    QLineEdit* _voucher = nullptr;
    QToolButton* _voucherRefresh = nullptr;
    QLineEdit* _notes = nullptr;
    QDateEdit* _date = nullptr;
    QPushButton* _save = nullptr;
    QPushButton* _reset = nullptr;
    QPushButton* _close = nullptr;
};
