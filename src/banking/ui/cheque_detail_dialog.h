#pragma once

#include "banking/cheque_event_row.h"
#include "banking/cheque_row.h"
#include "banking/finance_money_format.h"
#include "banking/ui/finance_notice_dialog.h"

#include <QColor>
#include <QDate>
#include <QDialog>
#include <functional>
#include <optional>
#include <vector>

class AccountingService;
class QLabel;
class QProgressBar;
class QPushButton;
class QVBoxLayout;

// One cheque: its data, how it stands against its due date, what it belongs
// to, its photo and its event log, with collect (incoming) or cash
// (outgoing), bounce and void behind a confirmation each, and adding or
// replacing the photo. The buttons follow the status; one action runs at a
// time. After every action the cheque is read again and the dialog stays
// open; a refused action is shown and changes nothing.
class ChequeDetailDialog : public QDialog {
    Q_OBJECT
public:
    using Notice = std::function<void(const QString&, FinanceNoticeDialog::Kind)>;
    // Each asks and returns: `yes` runs once confirmed, `picked` with the
    // picture file once one was chosen.
    using Question = std::function<void(const QString& title, const QString& text, const QString& confirm,
                                        const QColor& color, std::function<void()> yes)>;
    using ImagePicker = std::function<void(QWidget* parent, std::function<void(const QString& file)> picked)>;

    ChequeDetailDialog(AccountingService& service, const QString& chequeId, QWidget* parent = nullptr);

    // Opens over the parent and returns at once.
    static ChequeDetailDialog* showChequeDetailDialog(AccountingService& service, const QString& chequeId,
                                                      QWidget* parent);

    static QColor statusColor(const QString& status);
    static QString linkText(const ChequeRow& cheque);
    struct DueHint {
        QString text;
        QColor color;
    };
    static std::optional<DueHint> dueHint(const ChequeRow& cheque, const QDate& today);
    static QString eventTitle(const ChequeEventRow& event);
    static QString eventLine(const ChequeEventRow& event);
    // 72 % of the window's width within 440..680, 86 % of its height within
    // 480..740.
    static QSize dialogSize(const QSize& window);

    void setNoticeHandler(Notice handler) { _notice = std::move(handler); }
    void setQuestionHandler(Question handler) { _question = std::move(handler); }
    void setImagePicker(ImagePicker picker) { _pickImage = std::move(picker); }

    const std::optional<ChequeRow>& cheque() const { return _cheque; }
    const std::vector<ChequeEventRow>& events() const { return _events; }
    bool isBusy() const { return _busy; }
    QString errorText() const { return _error; }
    QPushButton* collectButton() const { return _collect; }
    QPushButton* bounceButton() const { return _bounce; }
    QPushButton* voidButton() const { return _void; }
    QPushButton* imageButton() const { return _image; }
    // Empty when the cheque has no hint or no "link a bank" line.
    QString dueHintText() const { return _hintText; }
    bool showsNeedBankLine() const { return _needBankShown; }

    // What the buttons do.
    void requestStatus(const QString& status);
    void replaceImage();
    void reload();

private:
    void _build();
    void _refreshButtons();
    void _setStatusConfirmed(const QString& status);
    void _replaceImageWith(const QString& picked);
    QWidget* _infoCard();
    QWidget* _photo();
    QWidget* _eventCard(const ChequeEventRow& event);
    void _openImage();

    AccountingService& _service;
    QString _id;
    std::optional<ChequeRow> _cheque;
    std::vector<ChequeEventRow> _events;
    bool _busy = false;
    QString _error;
    FinanceMoneyFormat _money;
    Notice _notice;
    Question _question;
    ImagePicker _pickImage;

    QVBoxLayout* _content = nullptr;
    QPushButton* _collect = nullptr;
    QPushButton* _bounce = nullptr;
    QPushButton* _void = nullptr;
    QPushButton* _image = nullptr;
    QProgressBar* _busyBar = nullptr;
    QString _hintText;
    bool _needBankShown = false;
};
