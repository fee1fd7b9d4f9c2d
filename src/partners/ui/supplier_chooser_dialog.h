#pragma once

#include "partners/partner_row.h"

#include <QDialog>
#include <functional>
#include <optional>
#include <vector>

class QLineEdit;
class QListWidget;

// "Choose supplier": a search over the suppliers' names and phones above
// their names; a tap on a name answers that supplier.
class SupplierChooserDialog : public QDialog {
    Q_OBJECT
public:
    SupplierChooserDialog(std::vector<PartnerRow> suppliers, QWidget* parent = nullptr);
    // Opens over the parent's window and returns at once; `chosen` gets the
    // tapped supplier (nothing when dismissed).
    static SupplierChooserDialog* choose(QWidget* parent, std::vector<PartnerRow> suppliers,
                                         std::function<void(const PartnerRow&)> chosen);
    // The rows whose lower-cased name or phone holds the trimmed, lower-cased
    // search text, in list order; all rows for an empty search.
    static std::vector<PartnerRow> matching(const std::vector<PartnerRow>& rows, const QString& search);
    void setSearchText(const QString& text);
    std::vector<PartnerRow> shownRows() const { return matching(_rows, _searchText); }
    void chooseShown(int index);
    const std::optional<PartnerRow>& chosen() const { return _chosen; }

private:
    void refresh();

    std::vector<PartnerRow> _rows;
    QString _searchText;
    QLineEdit* _search = nullptr;
    QListWidget* _list = nullptr;
    std::optional<PartnerRow> _chosen;
};
