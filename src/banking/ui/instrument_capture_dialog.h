#pragma once

#include "banking/finance_account_row.h"
#include "banking/finance_instrument_pick.h"
#include "banking/ui/finance_form_dialog.h"

#include <functional>
#include <optional>
#include <vector>

class AccountingService;
class QLabel;
class QLineEdit;
class QPushButton;
class QWidget;

// Asks which bank account, wallet or card a payment goes through, with an
// optional reference, the card fee (card collections only) and a note. It
// preselects the account of the last movement of the kind (the partner's
// own first), proposes the next reference number, and writes nothing.
class InstrumentCaptureDialog : public FinanceFormDialog {
    Q_OBJECT
public:
    InstrumentCaptureDialog(AccountingService& service, FinanceAccountKind kind, bool incoming,
                            std::vector<FinanceAccountRow> accounts, double amount, const QString& partnerName,
                            QWidget* parent = nullptr);

    // Opens over the parent without a loop of its own and returns the open
    // dialog at once; `picked` gets the pick once it was confirmed, and
    // `cancelled` runs when the user closes or cancels instead, or at once
    // (none is returned, after a notice) when the kind has no active
    // account or its accounts cannot be read.
    static InstrumentCaptureDialog* openInstrumentCapture(QWidget* parent, AccountingService& service,
                                                          FinanceAccountKind kind, bool incoming,
                                                          const QString& partnerName, double amount,
                                                          std::function<void(const FinanceInstrumentPick&)> picked,
                                                          std::function<void()> cancelled = {});
    static std::optional<QString> nextRef(const QString& reference);
    static QString accountLabel(const FinanceAccountRow& row);

    // What the dialog holds; the pick once confirmed.
    const QString& selectedId() const { return _id; }
    QString hint() const;
    const std::optional<FinanceInstrumentPick>& pick() const { return _pick; }
    bool searchShown() const;
    bool feeShown() const;
    // Accounts shown under the current search, in name order.
    QStringList visibleAccountIds() const;

    void selectAccount(const QString& id);
    void setSearchText(const QString& text);
    void setReferenceText(const QString& text);
    QString referenceText() const;
    void setFeeText(const QString& text);
    void setNotesText(const QString& text);
    void confirm();
    // Messages go to a notice dialog; tests answer them here instead.
    void setNoticeHandler(std::function<void(const QString&)> handler) { _notice = std::move(handler); }

private:
    void _build(double amount);
    void _applyLastUsed();
    void _setHintForSingle();
    void _refreshChips();

    AccountingService& _service;
    FinanceAccountKind _kind;
    bool _incoming;
    std::vector<FinanceAccountRow> _accounts;
    QString _partnerName;
    QString _id;
    bool _userPicked = false;
    QString _hint;
    std::optional<FinanceInstrumentPick> _pick;
    std::function<void(const QString&)> _notice;

    QLabel* _hintLabel = nullptr;
    QWidget* _hintCard = nullptr;
    QLineEdit* _search = nullptr;
    QLineEdit* _reference = nullptr;
    QLineEdit* _fee = nullptr;
    QLineEdit* _notes = nullptr;
    std::vector<std::pair<QString, QPushButton*>> _chips;
};
