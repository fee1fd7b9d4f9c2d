#pragma once

#include <QDialog>

class AccountingService;
class QTabWidget;

// The admin page for taking back receipt and payment vouchers, in three
// tabs: the customers' receipt vouchers, the suppliers' payment vouchers
// and the manual cash-box lines. The page starts on the first tab; each tab
// keeps its list and search while another one is shown.
class CancelCashVoucherScreen : public QDialog {
    Q_OBJECT
public:
    CancelCashVoucherScreen(AccountingService& service, const QString& currencyCode, int currencyParts,
                            QWidget* parent = nullptr);

    QTabWidget* tabs() const { return _tabs; }

private:
    QTabWidget* _tabs = nullptr;
};
