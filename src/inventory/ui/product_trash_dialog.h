#pragma once

#include "catalog/trashed_product_row.h"
#include <QString>

#include <QString>
#include <QWidget>
#include <functional>
#include <vector>

class AccountingService;
class QLabel;
class QLineEdit;
class QPushButton;
class QScrollArea;
class QToolButton;
class QVBoxLayout;

// The products of the branch moved to the trash: narrowed by a text,
// restored to the catalogue, or deleted for good. A failed read shows its
// message with a retry in place of the list; the dialog stays closable.
class ProductTrashDialog : public QWidget {
    Q_OBJECT
public:
    ProductTrashDialog(AccountingService& service, std::function<void()> onClose, QWidget* parent = nullptr);

    void reload();
    // The rows whose name, barcode, unit or description holds the trimmed,
    // lower-cased text, in their order.
    static std::vector<TrashedProductRow> matching(const std::vector<TrashedProductRow>& rows,
                                                   const QString& text);
    // "yyyy/MM/dd HH:mm"; a text that is no date and time shows as stored.
    static QString formatDeletedAt(const QString& stored);
    // The line under the name: barcode, unit and deletion time.
    static QString detailLine(const TrashedProductRow& row);

    void restore(const TrashedProductRow& row);
    void permanentDelete(const TrashedProductRow& row);

    const std::vector<TrashedProductRow>& rows() const { return _rows; }
    QLineEdit* searchField() const { return _search; }
    QLabel* countLabel() const { return _countLine; }
    QString statusText() const;

private:
    void _showRows();

    AccountingService& _service;
    std::function<void()> _onClose;
    std::vector<TrashedProductRow> _rows;
    bool _loading = true;
    QString _failure;
    QLabel* _countLine = nullptr;
    QLineEdit* _search = nullptr;
    QToolButton* _clear = nullptr;
    QScrollArea* _scroll = nullptr;
    QWidget* _cards = nullptr;
    QVBoxLayout* _cardsLayout = nullptr;
    QLabel* _status = nullptr;
    QPushButton* _retry = nullptr;
};
