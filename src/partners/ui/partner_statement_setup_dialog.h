#pragma once

#include "partners/partner_kind.h"
#include "partners/partner_row.h"

#include <QDate>
#include <QDialog>
#include <functional>
#include <optional>
#include <vector>

class PartnerService;
class QPushButton;

// The period of a detailed account statement: the partner's card, a
// full-history shortcut (from the partner's first ledger entry to today)
// and the From and To days, preset to the first of this month and today.
// The customer's dialog offers Preview and Print, the supplier's Preview
// only. A From after To is refused with a message and the dialog stays
// open.
class PartnerStatementSetupDialog : public QDialog {
    Q_OBJECT
public:
    struct Choice {
        PartnerRow partner;
        bool openPreview = true;
        QDate from;
        QDate to;
    };

    // `customers` is where a customer's id is looked up when it is not the
    // row given; the supplier dialog uses the row as it is.
    PartnerStatementSetupDialog(PartnerService& service, PartnerKind kind, PartnerRow partner,
                                std::vector<PartnerRow> customers, QWidget* parent = nullptr,
                                const QDate& today = QDate::currentDate());

    // Opens over the parent's window and returns at once; `chosen` gets the
    // choice once Preview or Print was accepted (nothing on a cancel).
    static PartnerStatementSetupDialog* ask(PartnerService& service, PartnerKind kind, const PartnerRow& partner,
                                            std::vector<PartnerRow> customers, QWidget* parent,
                                            std::function<void(const Choice& choice)> chosen);

    QDate fromDay() const { return _from; }
    QDate toDay() const { return _to; }
    void setFromDay(const QDate& day);
    void setToDay(const QDate& day);
    void applyFullHistoryFromFirstEntry();
    // Preview (true) or Print (false).
    void submit(bool preview);
    const std::optional<Choice>& choice() const { return _choice; }
    QString lastMessage() const { return _lastMessage; }
    // The dates as the buttons write them: "yyyy/MM/dd".
    static QString dayText(const QDate& day);

private:
    void pickDateSafe(bool isFrom);
    std::optional<PartnerRow> resolveCustomer() const;
    void refreshDates();
    void refuse(const QString& message);

    PartnerService& _service;
    PartnerKind _kind;
    PartnerRow _partner;
    std::vector<PartnerRow> _customers;
    QDate _today;
    QDate _from;
    QDate _to;
    QString _chosenId;
    QPushButton* _fromButton = nullptr;
    QPushButton* _toButton = nullptr;
    std::optional<Choice> _choice;
    QString _lastMessage;
};
