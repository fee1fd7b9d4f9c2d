#pragma once

#include "banking/cheque_draft.h"
#include "banking/cheque_row.h"
#include "banking/finance_account_row.h"
#include "banking/ui/finance_form_dialog.h"

#include <QDateTime>
#include <functional>
#include <optional>
#include <vector>

class AccountingService;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;
class QWidget;

// Records the cheque side of a payment: number, drawer, bank, amount, issue
// and due dates and an optional photo. Smart fill proposes the bank, the
// next number and the due offset from the recent cheques; a number already
// in use is flagged and asked about on save. It writes nothing but the
// picked photo (into the cheque image folder) and returns a ChequeDraft.
class ChequeCaptureDialog : public FinanceFormDialog {
    Q_OBJECT
public:
    ChequeCaptureDialog(AccountingService& service, const QString& drawerName, bool incoming, double amount,
                        QWidget* parent = nullptr);

    // Opens over the parent without a loop of its own and returns at once;
    // `captured` gets the cheque once it was saved, `cancelled` runs when
    // the user closes or cancels instead.
    static ChequeCaptureDialog* openChequeCaptureDialog(AccountingService& service, QWidget* parent,
                                                        const QString& drawerName, bool incoming, double amount,
                                                        std::function<void(const ChequeDraft&)> captured,
                                                        std::function<void()> cancelled = {});
    static std::optional<QString> suggestNextChequeNumber(const std::optional<QString>& previous);

    const std::optional<ChequeDraft>& draft() const { return _draft; }
    const std::optional<QString>& chosenBankId() const { return _bankId; }
    QString smartHint() const { return _hint; }
    bool numberTaken() const { return _numberTaken; }
    QString numberText() const;
    QDate issueDay() const;
    QDate dueDay() const;
    // The offset chip shown selected (0, 7, 15, 30 or 60), none otherwise.
    std::optional<int> selectedOffsetChip() const;
    bool bankSearchShown() const;
    QStringList drawerHints() const;
    QStringList visibleBankIds() const;

    void setNumberText(const QString& text);
    void setDrawerText(const QString& text);
    // Enter in the drawer field: ends and submits the edit, each running
    // smart fill.
    void submitDrawer();
    void pickDrawerHint(const QString& name);
    void chooseBank(const QString& id);
    void setBankSearchText(const QString& text);
    void setAmountText(const QString& text);
    void pickIssueDay(const QDate& day);
    void pickDueDay(const QDate& day);
    void applyOffset(int days);
    void save();

    // Messages and the duplicate question; tests answer them here instead
    // of through modal dialogs.
    void setNoticeHandler(std::function<void(const QString&)> handler) { _notice = std::move(handler); }
    // The question asks and returns; `yes` runs once the user goes on.
    using Question = std::function<void(const QString& title, const QString& text, std::function<void()> yes)>;
    void setQuestionHandler(Question handler) { _question = std::move(handler); }

private:
    void _build();
    void _takeImage(const QString& file);
    void _loadSmart();
    void _applySmartFill();
    void _onNumberChanged();
    void _refreshBanks();
    void _refreshDrawerChips();
    void _refreshDates();
    void _pickImage();
    int _dueOffset() const;
    std::optional<ChequeRow> _lastForDrawer() const;

    AccountingService& _service;
    bool _incoming;
    double _amount;
    QString _suggestedDrawer;

    std::vector<FinanceAccountRow> _banks;
    std::vector<ChequeRow> _recent;
    std::optional<QString> _bankId;
    QString _bankName;
    QDateTime _issue;
    QDateTime _due;
    std::optional<QString> _imagePath;
    bool _bankChosenByUser = false;
    bool _numberEditedByUser = false;
    bool _numberTaken = false;
    bool _settingNumber = false;
    QString _hint;
    std::optional<ChequeDraft> _draft;
    std::function<void(const QString&)> _notice;
    Question _question;

    QLineEdit* _number = nullptr;
    QLabel* _numberError = nullptr;
    QLineEdit* _drawer = nullptr;
    QWidget* _drawerChipsBox = nullptr;
    QLineEdit* _bankSearch = nullptr;
    QWidget* _bankChipsBox = nullptr;
    QLabel* _noBank = nullptr;
    QLineEdit* _amountField = nullptr;
    QDateEdit* _issueEdit = nullptr;
    QDateEdit* _dueEdit = nullptr;
    bool _settingDates = false;
    std::vector<std::pair<int, QPushButton*>> _offsetChips;
    std::vector<std::pair<QString, QPushButton*>> _bankChips;
    QLabel* _hintLabel = nullptr;
    QWidget* _hintCard = nullptr;
    QPushButton* _imageButton = nullptr;
    QLabel* _imagePreview = nullptr;
    QPushButton* _saveButton = nullptr;
};
