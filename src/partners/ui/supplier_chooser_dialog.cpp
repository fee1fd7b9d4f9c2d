/*
 * Lets the user pick one supplier from a list narrowed by a search. Each edit of the search text
 * refills the list from matching(), and a picked row number is turned back into a supplier through
 * the same filter. The dialog keeps its own copy of the suppliers, and the choice is set just
 * before it accepts.
 */
#include "partners/ui/supplier_chooser_dialog.h"

#include "l10n/app_localizations.h"
#include "ui_kit/ui_style_tokens.h"
#include "ui_kit/window_modal.h"
#include "ui_kit/dialog_fit.h"

#include <QLineEdit>
#include <QListWidget>
#include <QVBoxLayout>

using L = AppLocalizations;

SupplierChooserDialog::SupplierChooserDialog(std::vector<PartnerRow> suppliers, QWidget* parent)
    : QDialog(parent), _rows(std::move(suppliers)) {
    setObjectName(QStringLiteral("supplierChooserDialog"));
    setWindowTitle(L::suppliersChooseSupplierTitle());
    UiStyleTokens::rtlArabicShell(this);
    DialogFit::fit(this, QSize(380, 360));
    auto* root = new QVBoxLayout(this);
    _search = new QLineEdit(this);
    _search->setObjectName(QStringLiteral("supplierChooserSearch"));
    UiStyleTokens::applyFormFieldDecoration(_search, L::suppliersChooseSupplierSearch());
    _search->setAlignment(Qt::AlignLeading);
    connect(_search, &QLineEdit::textChanged, this, [this](const QString& text) {
        _searchText = text;
        refresh();
    });
    root->addWidget(_search);
    _list = new QListWidget(this);
    _list->setObjectName(QStringLiteral("supplierChooserList"));
    connect(_list, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) { chooseShown(_list->row(item)); });
    // Activation covers choosing the current row from the keyboard, besides the click above.
    connect(_list, &QListWidget::itemActivated, this, [this](QListWidgetItem* item) { chooseShown(_list->row(item)); });
    root->addWidget(_list, 1);
    refresh();
}

SupplierChooserDialog* SupplierChooserDialog::choose(QWidget* parent, std::vector<PartnerRow> suppliers,
                                                     std::function<void(const PartnerRow&)> chosen) {
    auto* dialog = new SupplierChooserDialog(std::move(suppliers), parent);
    WindowModal::ask(dialog, [dialog, chosen = std::move(chosen)] {
        // The choice is read from the dialog itself, and an empty callback is skipped.
        if (dialog->chosen() && chosen) chosen(*dialog->chosen());
    });
    return dialog;
}

std::vector<PartnerRow> SupplierChooserDialog::matching(const std::vector<PartnerRow>& rows, const QString& search) {
    const QString q = search.trimmed().toLower();
    if (q.isEmpty()) return rows;
    std::vector<PartnerRow> out;
    for (const PartnerRow& r : rows) {
        // Either field is enough: "05" finds a supplier whose phone holds 05 anywhere, not just at
        // its start.
        if (r.name.toLower().contains(q) || r.phone.toLower().contains(q)) out.push_back(r);
    }
    return out;
}

void SupplierChooserDialog::setSearchText(const QString& text) { _search->setText(text); }

void SupplierChooserDialog::chooseShown(int index) {
    // The index counts displayed rows, not _rows: with two of ten suppliers shown, index 1 is the
    // second match. An index outside the matches leaves the dialog open.
    const std::vector<PartnerRow> shown = shownRows();
    if (index < 0 || index >= int(shown.size())) return;
    _chosen = shown[size_t(index)];
    accept();
}

void SupplierChooserDialog::refresh() {
    _list->clear();
    // Adds one item per shown row in the same order, which chooseShown() relies on; a nameless
    // supplier appears as a dash and is not skipped, so the positions still agree.
    for (const PartnerRow& r : shownRows()) _list->addItem(r.name.isEmpty() ? QStringLiteral("-") : r.name);
}
