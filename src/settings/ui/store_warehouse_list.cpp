/*
 * Shows the warehouses as rows and carries out the user's actions on them through the inventory
 * service. reload() fetches the list into _warehouses and showRows() rebuilds the row widgets from
 * it, so the screen changes by way of a fresh read and not by patching a row. Add, edit and delete
 * first open a dialog, whose answer comes back through a callback holding a QPointer, since the
 * list may be gone by then. After a successful change the list is reloaded; after a failed one the
 * error text goes to _notice and the rows stay as they were.
 */
#include "settings/ui/store_warehouse_list.h"
#include "settings/ui/store_settings_styles.h"

#include "core/domain_context.h"
#include "domain/accounting_service.h"
#include "inventory/inventory_service.h"
#include "l10n/app_localizations.h"
#include "storage/user_error_text.h"
#include "ui_kit/app_design.h"
#include "ui_kit/app_theme.h"
#include "ui_kit/row_actions.h"
#include "ui_kit/window_modal.h"

#include <QDialog>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

using L = AppLocalizations;
using StoreSettingsStyles::colors;
using StoreSettingsStyles::css;

// Builds the fixed widgets but loads nothing: the rows appear only after reload(). The widgets end
// up owned by the widget that carries the `rows` layout, and the members merely point at them. The
// service is kept by reference and must outlive this object.
StoreWarehouseList::StoreWarehouseList(AccountingService& service, QWidget* host, QVBoxLayout* rows,
                                       std::function<void(const QString&)> notice)
    : QObject(host), _service(service), _host(host), _notice(std::move(notice)) {
    _warehousesBusy = new QProgressBar;
    // The range 0 to 0 makes a progress bar show a busy animation instead of a percentage, as the
    // length of the load is unknown.
    _warehousesBusy->setObjectName(QStringLiteral("warehousesLoading"));
    _warehousesBusy->setRange(0, 0);
    _warehousesBusy->setMaximumHeight(4);
    _warehousesBusy->setTextVisible(false);
    _warehousesBusy->hide();
    rows->addWidget(_warehousesBusy);
    _warehousesEmpty = new QLabel(L::warehousesEmpty());
    _warehousesEmpty->setObjectName(QStringLiteral("warehousesEmpty"));
    // AlignAbsolute keeps the text on the physical right; a plain AlignRight would be mirrored to
    // the left in a right-to-left layout.
    _warehousesEmpty->setAlignment(Qt::AlignRight | Qt::AlignAbsolute);
    rows->addWidget(_warehousesEmpty);
    // The rows get a widget and layout of their own, so showRows() can empty that layout without
    // touching the bar, the empty notice or the add button.
    auto* rowsHost = new QWidget;
    rowsHost->setObjectName(QStringLiteral("warehouseRows"));
    _warehouseRows = new QVBoxLayout(rowsHost);
    _warehouseRows->setContentsMargins(0, 0, 0, 0);
    _warehouseRows->setSpacing(6);
    rows->addWidget(rowsHost);
    auto* add = new QPushButton(QStringLiteral("＋ ") + L::warehouseAddButton());
    add->setObjectName(QStringLiteral("addWarehouseButton"));
    // The add button survives a redraw, so its click can run directly, unlike those of the row
    // buttons.
    connect(add, &QPushButton::clicked, this, &StoreWarehouseList::showAddWarehouseDialog);
    rows->addWidget(add, 0, Qt::AlignRight | Qt::AlignAbsolute);
}

void StoreWarehouseList::reload() {
    if (!_service.context().session()) {
        return;
    }
    // The pointer turns null if this object is destroyed while the list is being read; members are
    // touched afterwards only once it has been checked.
    QPointer<StoreWarehouseList> self(this);
    _warehousesBusy->show();
    try {
        auto rows = _service.inventory().listWarehouses(false);
        if (!self) {
            return;
        }
        // The old list is replaced only after the read has succeeded, so an exception leaves
        // _warehouses whole and the rows are drawn from it again.
        _warehouses = std::move(rows);
    } catch (const std::exception&) {
        // A failed load keeps the previous list without a message.
    }
    if (!self) {
        return;
    }
    _warehousesBusy->hide();
    showRows();
}

void StoreWarehouseList::showRows() {
    // takeAt(0) moves the remaining items up and returns null once the layout is empty, which ends
    // the loop.
    while (QLayoutItem* item = _warehouseRows->takeAt(0)) {
        if (QWidget* w = item->widget()) {
            // A row's own button may be the one being handled: take the row
            // out now, free it later.
            w->hide();
            w->setParent(nullptr);
            w->deleteLater();
        }
        // takeAt() hands the layout item over to the caller. Deleting it does not delete the
        // widget it held, which is why the widget is dealt with separately above.
        delete item;
    }
    _warehousesEmpty->setVisible(_warehouses.empty());
    // The index only makes the object names distinct, such as warehouseRow0 and warehouseEdit0 for
    // the first row. It changes with the list order, so the actions identify a warehouse by its id
    // instead.
    int index = 0;
    for (const WarehouseRow& row : _warehouses) {
        auto* tile = new QFrame;
        tile->setObjectName(QStringLiteral("warehouseRow%1").arg(index));
        // Right to left, the first item added stands rightmost: the texts on the right, then the
        // buttons towards the left.
        tile->setLayoutDirection(Qt::RightToLeft);
        // The selector names this one frame. QLabel derives from QFrame, so a bare QFrame rule
        // would draw the border around the labels inside as well.
        tile->setStyleSheet(QStringLiteral("QFrame#%1{border:1px solid %2;border-radius:%3px;}")
                                .arg(tile->objectName(), css(colors().lineSoft))
                                .arg(AppDesign::borderRadiusControl));
        auto* h = new QHBoxLayout(tile);
        h->setContentsMargins(12, 8, 12, 8);
        auto* texts = new QVBoxLayout;
        auto* title = new QLabel(row.name.isEmpty() ? QStringLiteral("-") : row.name);
        title->setStyleSheet(QStringLiteral("font-weight:600;"));
        texts->addWidget(title);
        // The second line joins whatever applies: a default warehouse with code W1 shows "W1 · "
        // and the default tag. With no code and no tag the label is left out altogether.
        QStringList parts;
        if (!row.code.isEmpty()) {
            parts << row.code;
        }
        const bool isDefault = row.isDefault;
        if (isDefault) {
            parts << L::warehouseDefaultTag();
        }
        if (!row.isActive) {
            parts << L::warehouseInactiveTag();
        }
        if (!parts.isEmpty()) {
            auto* sub = new QLabel(parts.join(QStringLiteral(" · ")));
            sub->setObjectName(QStringLiteral("warehouseSubtitle%1").arg(index));
            sub->setStyleSheet(QStringLiteral("color:%1;font-size:12px;").arg(css(colors().textMuted)));
            texts->addWidget(sub);
        }
        h->addLayout(texts, 1);
        auto* edit = new QToolButton;
        edit->setObjectName(QStringLiteral("warehouseEdit%1").arg(index));
        edit->setText(QStringLiteral("✎"));
        edit->setToolTip(L::warehouseEditTooltip());
        // Each action redraws the rows, this one too: it runs once the click is over.
        connect(edit, &QToolButton::clicked, this, RowActions::deferred(edit, [this, row] { showEditWarehouseDialog(row); }));
        h->addWidget(edit);
        // The default warehouse carries a mark in place of the delete and "make default" buttons,
        // so another one has to be made default before this one can be deleted from here.
        if (isDefault) {
            auto* mark = new QLabel(QStringLiteral("✔"));
            mark->setObjectName(QStringLiteral("warehouseDefaultMark%1").arg(index));
            mark->setStyleSheet(QStringLiteral("color:%1;font-size:18px;").arg(css(colors().catalogAccent)));
            h->addWidget(mark);
        } else {
            auto* del = new QToolButton;
            del->setObjectName(QStringLiteral("warehouseDelete%1").arg(index));
            del->setText(QStringLiteral("🗑"));
            del->setToolTip(L::warehouseDeleteTooltip());
            del->setStyleSheet(QStringLiteral("color:%1;").arg(css(colors().errorText)));
            // The row is captured by value, because a reload replaces _warehouses and a reference
            // into it would dangle.
            connect(del, &QToolButton::clicked, this, RowActions::deferred(del, [this, row] { confirmDeleteWarehouse(row); }));
            h->addWidget(del);
            auto* makeDefault = new QPushButton(L::warehouseSetDefault());
            makeDefault->setObjectName(QStringLiteral("warehouseSetDefault%1").arg(index));
            makeDefault->setFlat(true);
            const QString id = row.id;
            connect(makeDefault, &QPushButton::clicked, this,
                    RowActions::deferred(makeDefault, [this, id] { setDefaultWarehouse(id); }));
            h->addWidget(makeDefault);
        }
        _warehouseRows->addWidget(tile);
        ++index;
    }
}

// Serves both adding, with empty start values, and editing, with the row's own. The texts are
// passed on exactly as they stand in the fields, without trimming or an empty check; a refusal by
// the service comes back as an exception in createWarehouse() or updateWarehouse().
void StoreWarehouseList::promptWarehouse(const QString& title, const QString& name, const QString& code,
                                         std::function<void(const QString& name, const QString& code)> typed) {
    // Having the host as parent, the dialog is destroyed with it at the latest.
    auto* prompt = new QDialog(_host);
    prompt->setObjectName(QStringLiteral("warehousePrompt"));
    prompt->setWindowTitle(title);
    prompt->setLayoutDirection(Qt::RightToLeft);
    auto* v = new QVBoxLayout(prompt);
    auto* heading = new QLabel(title);
    heading->setStyleSheet(QStringLiteral("font-weight:700;font-size:16px;"));
    v->addWidget(heading);
    auto* nameField = new QLineEdit(name);
    nameField->setObjectName(QStringLiteral("warehouseNameField"));
    nameField->setPlaceholderText(L::warehouseNameLabel());
    v->addWidget(new QLabel(L::warehouseNameLabel()));
    v->addWidget(nameField);
    auto* codeField = new QLineEdit(code);
    codeField->setObjectName(QStringLiteral("warehouseCodeField"));
    codeField->setPlaceholderText(L::warehouseCodeLabel());
    // Codes are typed in capitals.
    connect(codeField, &QLineEdit::textEdited, codeField, [codeField](const QString& text) {
        // setText() moves the cursor to the end, so its position is saved and put back; otherwise
        // typing in the middle of a code would jump. setText() does not emit textEdited, so this
        // handler does not call itself.
        const int pos = codeField->cursorPosition();
        codeField->setText(text.toUpper());
        codeField->setCursorPosition(pos);
    });
    v->addWidget(new QLabel(L::warehouseCodeLabel()));
    v->addWidget(codeField);
    auto* buttons = new QHBoxLayout;
    auto* cancel = new QPushButton(L::warehouseDialogCancel());
    cancel->setObjectName(QStringLiteral("warehousePromptCancel"));
    auto* save = new QPushButton(L::warehouseDialogSave());
    save->setObjectName(QStringLiteral("warehousePromptSave"));
    // Enter in either field then acts as Save.
    save->setDefault(true);
    connect(cancel, &QPushButton::clicked, prompt, &QDialog::reject);
    connect(save, &QPushButton::clicked, prompt, &QDialog::accept);
    buttons->addStretch();
    buttons->addWidget(cancel);
    buttons->addWidget(save);
    v->addLayout(buttons);
    nameField->setFocus();
    WindowModal::ask(prompt, [nameField, codeField, typed = std::move(typed)] {
        // The fields are the prompt's own, alive while it delivers its answer.
        typed(nameField->text(), codeField->text());
    });
}

void StoreWarehouseList::showAddWarehouseDialog() {
    // The callback holds a guarded pointer instead of `this`, so an answer that arrives after the
    // list is gone does nothing.
    QPointer<StoreWarehouseList> self(this);
    promptWarehouse(L::warehouseNewTitle(), QString(), QString(), [self](const QString& name, const QString& code) {
        if (self) {
            self->createWarehouse(name, code);
        }
    });
}

void StoreWarehouseList::createWarehouse(const QString& name, const QString& code) {
    try {
        // The service takes the code before the name, the reverse of this method. Both are
        // strings, so the compiler would not notice a swap.
        _service.inventory().createWarehouse(code, name);
    } catch (const std::exception& e) {
        _notice(UserErrorText::of(e));
        return;
    }
    reload();
    _notice(L::warehouseCreated());
}

void StoreWarehouseList::showEditWarehouseDialog(const WarehouseRow& row) {
    QPointer<StoreWarehouseList> self(this);
    // The id is copied because `row` is a reference that may no longer be valid when the answer
    // arrives. It is the id that ties the typed texts to the warehouse, even if its name and code
    // both change.
    const QString id = row.id;
    promptWarehouse(L::warehouseEditTitle(), row.name, row.code, [self, id](const QString& name, const QString& code) {
        if (self) {
            self->updateWarehouse(id, name, code);
        }
    });
}

void StoreWarehouseList::updateWarehouse(const QString& id, const QString& name, const QString& code) {
    try {
        // Here too the order differs from this method's own: code, name, then id.
        _service.inventory().updateWarehouse(code, name, id);
    } catch (const std::exception& e) {
        _notice(UserErrorText::of(e));
        return;
    }
    reload();
    _notice(L::warehouseUpdated());
}

void StoreWarehouseList::confirmDeleteWarehouse(const WarehouseRow& row) {
    if (row.isDefault) {
        _notice(L::warehouseDeleteDefaultRefused());
        return;
    }
    // An unnamed warehouse is called "-" in the question, just as in its row.
    QString name = row.name;
    if (name.isEmpty()) {
        name = QStringLiteral("-");
    }
    QPointer<StoreWarehouseList> self(this);
    auto* ask = new QDialog(_host);
    ask->setObjectName(QStringLiteral("warehouseDeleteConfirm"));
    ask->setWindowTitle(L::warehouseDeleteTitle());
    ask->setLayoutDirection(Qt::RightToLeft);
    auto* v = new QVBoxLayout(ask);
    auto* heading = new QLabel(L::warehouseDeleteTitle());
    heading->setStyleSheet(QStringLiteral("font-weight:700;font-size:16px;"));
    v->addWidget(heading);
    auto* question = new QLabel(L::warehouseDeleteQuestion(name));
    question->setObjectName(QStringLiteral("warehouseDeleteQuestion"));
    question->setWordWrap(true);
    v->addWidget(question);
    auto* buttons = new QHBoxLayout;
    auto* cancel = new QPushButton(L::warehouseDialogCancel());
    cancel->setObjectName(QStringLiteral("warehouseDeleteCancel"));
    auto* del = new QPushButton(L::warehouseDeleteButton());
    del->setObjectName(QStringLiteral("warehouseDeleteYes"));
    del->setStyleSheet(QStringLiteral("background:%1;color:%2;border-radius:8px;padding:6px 16px;")
                           .arg(css(colors().errorText), css(colors().onAccent)));
    connect(cancel, &QPushButton::clicked, ask, &QDialog::reject);
    connect(del, &QPushButton::clicked, ask, &QDialog::accept);
    buttons->addStretch();
    buttons->addWidget(cancel);
    buttons->addWidget(del);
    v->addLayout(buttons);
    const QString id = row.id;
    // Only the id and the guarded pointer go into the callback, so neither the row nor the list
    // has to outlive the dialog.
    WindowModal::ask(ask, [self, id] {
        if (self) {
            self->deleteWarehouse(id);
        }
    });
}

// Deletes without asking; the question belongs to confirmDeleteWarehouse(), which leads here once
// it is accepted.
void StoreWarehouseList::deleteWarehouse(const QString& id) {
    try {
        _service.inventory().deleteWarehouse(id);
    } catch (const std::exception& e) {
        _notice(UserErrorText::of(e));
        return;
    }
    reload();
    _notice(L::warehouseDeleted());
}

// Success gives no notice, unlike the other actions: the redrawn rows show it by the mark's new
// place.
void StoreWarehouseList::setDefaultWarehouse(const QString& warehouseId) {
    try {
        _service.inventory().setDefaultWarehouse(warehouseId);
    } catch (const std::exception& e) {
        _notice(UserErrorText::of(e));
        return;
    }
    reload();
}
