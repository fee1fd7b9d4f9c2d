#pragma once

#include "catalog/product_row.h"
#include "foundation/document_side.h"
#include "returns/return_partner_row.h"
#include "returns/returnable_line.h"

#include <QDialog>
#include <QStringList>
#include <functional>
#include <optional>
#include <vector>

class AccountingService;
class HardwareBarcodeScanHost;
class QButtonGroup;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QStackedWidget;
class QWidget;

// A return made product first, for when the invoice is not known: pick the
// product, then the customer (or supplier) who traded it, then type per
// invoice how much comes back; saving records one return per invoice with
// a quantity, all of them or none. Arabic and right to left in both
// interface languages.
class ProductPartnerReturnDialog : public QDialog {
    Q_OBJECT
public:
    enum class Step { Product, Partner, Quantities };
    struct Setup {
        DocumentSide side = DocumentSide::Sale;
        std::function<QString(double)> money;
    };

    ProductPartnerReturnDialog(AccountingService& service, Setup setup, QWidget* parent);

    // Refused without the create-returns right (a 4-second snack bar over
    // the context); otherwise opens the dialog over the context and returns
    // at once. A save closes the dialog, says so over the context and then
    // runs `saved`. Returns the dialog, or null when it was refused.
    static ProductPartnerReturnDialog* open(AccountingService& service, QWidget* context, Setup setup,
                                            std::function<void()> saved = {});

    Step step() const { return _step; }
    QString titleText() const;
    QLineEdit* searchField() const { return _search; }
    // The rows of the current step as shown (title and subtitle).
    QStringList shownTitles() const;
    QStringList shownSubtitles() const;
    // The text shown in place of an empty list ("" while rows are shown).
    QString emptyText() const;
    void pickProduct(int row);
    void pickPartner(int row);
    void stepBack();
    void setQuantity(int row, const QString& text);
    QString quantity(int row) const;
    void setRefundOnAccount(bool onAccount);
    void setReason(const QString& reason);
    QString reason() const { return _reason; }
    // True when the returns were saved (the dialog then closes).
    bool submit();
    QStringList savedIds() const { return _savedIds; }
    bool scannerEnabled() const;
    void onHardwareScan(const QString& code);

private:
    void searchProducts(const QString& text);
    void refresh();
    void fillList();

    AccountingService& _service;
    Setup _setup;
    Step _step = Step::Product;
    bool _refundOnAccount = false;
    QString _reason;
    std::vector<ProductRow> _products;
    std::vector<ReturnPartnerRow> _partners;
    std::vector<ReturnPartnerRow> _shownPartners;
    std::vector<ReturnableLine> _lines;
    std::optional<ProductRow> _product;
    std::optional<ReturnPartnerRow> _partner;
    QList<QLineEdit*> _quantities;
    QStringList _savedIds;

    QLabel* _title = nullptr;
    QWidget* _searchRow = nullptr;
    QLineEdit* _search = nullptr;
    QWidget* _options = nullptr;
    QLabel* _priceNote = nullptr;
    QButtonGroup* _refund = nullptr;
    QButtonGroup* _reasons = nullptr;
    QStackedWidget* _stack = nullptr;
    QListWidget* _list = nullptr;
    QLabel* _empty = nullptr;
    QPushButton* _back = nullptr;
    QPushButton* _close = nullptr;
    QPushButton* _submit = nullptr;
    HardwareBarcodeScanHost* _scanHost = nullptr;
};
