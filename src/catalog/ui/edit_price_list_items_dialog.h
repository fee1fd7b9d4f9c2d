#pragma once

#include "catalog/price_list_item_input.h"
#include "catalog/product_row.h"
#include "foundation/latest_request_gate.h"

#include <QDialog>
#include <QHash>
#include <QPointer>
#include <QStringList>
#include <QTimer>
#include <functional>
#include <optional>
#include <vector>

class AccountingService;
class ProgressRing;
class QLabel;
class QLineEdit;
class QPushButton;
class QRegularExpressionValidator;
class QStackedWidget;
class QVBoxLayout;

// The prices of one price list: the products with their base price (their
// own sale price) and an editable list price each. The list's stored prices
// are always loaded, also for products outside the search; saving replaces
// the list's whole set of prices with what the fields hold, visible or not.
//
// Every load is numbered: only the most recent one is applied, an older one
// that ends later is dropped, and a load that ends after the editor closed
// touches nothing. The rows shown and their price fields are always built
// by the same load.
class EditPriceListItemsDialog : public QDialog {
    Q_OBJECT
public:
    // `messenger` is the screen whose snack bar reports the outcome, also
    // after the editor has closed.
    EditPriceListItemsDialog(AccountingService& service, QWidget* messenger, bool isDefault, const QString& priceListId,
                             const QString& priceListName);

    // true after a save, false after Cancel, nothing when dismissed.
    std::optional<bool> outcome() const { return _outcome; }

    // 12.0 as "12", 12.5 as "12.5": whole numbers without decimals, others in
    // the shortest decimal form that reads back to the same number.
    static QString formatPrice(double value);
    // A list price as typed: trimmed, "," read as ".", digits with at most
    // one point; nothing for anything else or a number below 0.
    static std::optional<double> parseListPrice(const QString& text);

    // One item for every price field holding a valid price, in the order
    // the fields were made.
    std::vector<PriceListItemInput> buildItemsPayload() const;

    const std::vector<ProductRow>& rows() const { return _rows; }
    // The products shown, in order (the rows the search filter lets
    // through at the last redraw).
    QStringList visibleProductIds() const { return _visibleIds; }
    QLineEdit* listPriceField(const QString& productId) const { return _fields.value(productId); }
    bool isLoading() const { return _loading; }
    bool isSaving() const { return _saving; }
    quint64 loadSequence() const { return quint64(_loads.latest()); }

    // Runs the load the search timer starts, at once.
    void reloadNow();
    // Called with the load's number after a load has read its data and
    // before it is applied (so tests can overlap loads).
    void setLoadReadHook(std::function<void(quint64)> hook) { _loadReadHook = std::move(hook); }

private:
    struct LoadResult {
        std::vector<ProductRow> rows;
        QStringList storedIds; // in the order the items were read
        QHash<QString, double> storedPrices;
    };

    void _load();
    LoadResult _readLoad() const;
    // Applies a load when it is the latest and the editor is open; returns
    // whether it did.
    bool _applyLoad(qint64 sequence, LoadResult result);
    std::vector<ProductRow> _fetchVisibleProducts() const;
    void _ensureProductRow(const ProductRow& row);
    void _disposeListPriceFields();
    std::vector<ProductRow> _filtered() const;
    void _clearRowWidgets();
    void _showRows();
    void _onSearchChanged(const QString& text);
    void _copyBaseForVisible();
    void _rememberTyped(const QString& productId, const QString& text);
    void _save();
    void _setLoading(bool loading);
    void _setSaving(bool saving);
    void _report(const QString& text, bool isError);

    AccountingService& _service;
    QPointer<QWidget> _messenger;
    const bool _isDefault;
    const QString _priceListId;
    const QString _priceListName;

    QString _searchText;
    QTimer _searchTimer;
    std::vector<ProductRow> _rows;
    QHash<QString, double> _basePrices;
    // One list-price field per product id, in the order they were made.
    QHash<QString, QLineEdit*> _fields;
    QStringList _fieldOrder;
    QStringList _visibleIds;
    // What the user typed or copied into a field since the editor opened,
    // by product id in the order first changed: a reload (a search) keeps
    // it, so typed prices are never lost before Save.
    QHash<QString, QString> _typedPrices;
    QStringList _typedOrder;
    bool _loading = true;
    bool _saving = false;
    bool _closed = false;
    bool _restoreSearchFocus = false;
    LatestRequestGate _loads;
    std::function<void(quint64)> _loadReadHook;
    std::optional<bool> _outcome;

    QRegularExpressionValidator* _priceFilter = nullptr;
    QStackedWidget* _stack = nullptr;
    QLabel* _loadFailure = nullptr;
    QLineEdit* _search = nullptr;
    QPushButton* _copyBase = nullptr;
    QLabel* _noProducts = nullptr;
    QWidget* _rowsBox = nullptr;
    QWidget* _rowsHost = nullptr;
    QVBoxLayout* _rowsLayout = nullptr;
    // Holds the price fields of rows not shown.
    QWidget* _fieldPool = nullptr;
    QPushButton* _cancelButton = nullptr;
    QPushButton* _saveButton = nullptr;
    ProgressRing* _saveRing = nullptr;
};

// Opens the editor over the parent without a loop of its own; once it
// closed, `closed` gets true after a save, false after Cancel and nothing
// when it was dismissed.
void openEditPriceListItemsDialog(AccountingService& service, QWidget* parent, bool isDefault,
                                  const QString& priceListId, const QString& priceListName,
                                  std::function<void(std::optional<bool> saved)> closed);
