#pragma once

#include "partners/partner_kind.h"
#include "partners/ui/partner_module_context.h"
#include "printing/partner_voucher_pdf_input.h"

#include <QDateTime>
#include <QDialog>
#include <functional>
#include <vector>

class QLabel;
class QListWidget;
class QPushButton;
class QStackedWidget;

// One partner's vouchers newest first: its settlements (also those paid by
// bank, card, wallet or cheque, which have no cash-box row) and, for a
// customer, its opening balances. Each line prints again; a settlement
// line can also be cancelled by a role that manages the cash box, which
// takes its ledger and cash rows back and voids its instrument.
class PartnerVoucherArchiveDialog : public QDialog {
    Q_OBJECT
public:
    enum class Source { payment, openingBalance };
    struct Line {
        Source source = Source::payment;
        double amount = 0;
        QDateTime date;
        QString voucherNumber;
        QString notes;
        bool receipt = true;
        QString paymentId; // settlements only
    };

    PartnerVoucherArchiveDialog(PartnerModuleContext context, PartnerKind kind, const QString& partnerId,
                                const QString& partnerName, QWidget* parent = nullptr);

    // Opens over the parent and returns at once; `closed` runs after it
    // closed.
    static PartnerVoucherArchiveDialog* open(const PartnerModuleContext& context, QWidget* parent, PartnerKind kind,
                                             const QString& partnerId, const QString& partnerName,
                                             std::function<void()> closed = {});

    const std::vector<Line>& lines() const { return _lines; }
    bool loadFailed() const { return _failed; }
    void load();
    // The voucher a line prints.
    PartnerVoucherPdfInput voucherFor(const Line& line) const;
    void reprint(int index);
    // Asks, then (once confirmed) cancels the settlement of the line.
    void cancelVoucher(int index);
    // The yes/no question and messages; tests answer them here instead.
    // The question asks and returns; `yes` runs once confirmed.
    using Question = std::function<void(const QString& text, std::function<void()> yes)>;
    void setQuestionHandler(Question handler) { _question = std::move(handler); }
    void setNoticeHandler(std::function<void(bool, const QString&)> handler) { _notice = std::move(handler); }

private:
    // Cancels the line's settlement; true when cancelled.
    bool cancelConfirmed(const Line& line);
    void rebuild();
    void notice(bool isError, const QString& text);

    PartnerModuleContext _ctx;
    PartnerKind _kind;
    QString _partnerId;
    QString _partnerName;
    std::vector<Line> _lines;
    bool _failed = false;
    Question _question;
    std::function<void(bool, const QString&)> _notice;

    QStackedWidget* _stack = nullptr;
    QListWidget* _list = nullptr;
    QLabel* _empty = nullptr;
    QLabel* _error = nullptr;
    QWidget* _errorBox = nullptr;
};
