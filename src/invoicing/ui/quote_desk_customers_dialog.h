#pragma once

#include "partners/partner_row.h"

#include <QDialog>
#include <functional>
#include <optional>
#include <vector>

class QLineEdit;
class QListWidget;
class QStackedWidget;

// "اختيار العميل": a search field and the customers found, every keystroke
// searching at once; tapping a row closes the dialog with it.
class QuoteDeskCustomersDialog : public QDialog {
    Q_OBJECT
public:
    using Search = std::function<std::vector<PartnerRow>(const QString& query)>;

    QuoteDeskCustomersDialog(QWidget* parent, std::vector<PartnerRow> start, Search search);

    std::optional<PartnerRow> chosen() const { return _chosen; }
    QLineEdit* searchField() const { return _search; }
    int rowCount() const;
    void chooseRow(int row);

private:
    void showRows(std::vector<PartnerRow> rows);

    Search _searchFn;
    std::vector<PartnerRow> _rows;
    std::optional<PartnerRow> _chosen;
    QLineEdit* _search = nullptr;
    QListWidget* _list = nullptr;
    QStackedWidget* _stack = nullptr;
};
