#pragma once

#include "partners/partner_row.h"

#include <QDialog>
#include <functional>
#include <optional>
#include <vector>

class QLabel;
class QLineEdit;
class QListWidget;

// The editor's partners dialog: a search by name, phone or number over the
// partners it is given, one row per partner with its phone, an edit button
// and the mark of the chosen one. A tap on a row chooses that partner and
// closes the dialog; the edit button hands the row to the opener, which
// hands back the list as it stands once the row was edited (nothing when
// the edit was cancelled).
class PartnerPickerDialog : public QDialog {
    Q_OBJECT
public:
    using EditRow =
        std::function<void(const PartnerRow&, std::function<void(std::vector<PartnerRow> reloaded)> edited)>;

    PartnerPickerDialog(const QString& title, std::vector<PartnerRow> partners, const std::optional<QString>& selectedId,
                        const QString& noPartnersText, EditRow editRow, QWidget* parent = nullptr);

    const std::optional<PartnerRow>& chosen() const { return _chosen; }
    QLineEdit* searchField() const { return _search; }
    QListWidget* list() const { return _list; }
    QLabel* emptyLabel() const { return _empty; }
    // The rows the list shows for the current query.
    std::vector<PartnerRow> shownRows() const;
    void setQuery(const QString& text);

private:
    void rebuild();

    std::vector<PartnerRow> _partners;
    std::optional<QString> _selectedId;
    QString _noPartnersText;
    EditRow _editRow;
    std::optional<PartnerRow> _chosen;
    QLineEdit* _search = nullptr;
    QListWidget* _list = nullptr;
    QLabel* _empty = nullptr;
};
