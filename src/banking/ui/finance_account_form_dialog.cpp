/*
 * Edits one account and hands the result to the caller's saver as a Values. The constructor builds
 * just the fields that suit the kind and a new or existing row; those left out stay null, so code
 * using them has to check. Logo path, linked bank and active flag live in members that their
 * controls update, while texts are read from the fields on saving. save() validates, calls the
 * saver and accepts the dialog only if no exception came back.
 */
#include "banking/ui/finance_account_form_dialog.h"

#include "banking/cheque_image_storage.h"
#include "banking/finance_amount_text.h"
#include "banking/ui/finance_active_switch.h"
#include "banking/ui/finance_hub_ui.h"
#include "banking/ui/finance_image_picker.h"
#include "banking/ui/finance_logo_picker.h"
#include "foundation/double_text.h"
#include "l10n/amount_entry.h"
#include "l10n/app_localizations.h"
#include "storage/user_error_text.h"
#include "ui_kit/kit_icons.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QVBoxLayout>

using L = AppLocalizations;

namespace {
struct KindTexts {
    QString titleNew, titleEdit, subtitle, logo, name, number;
};
// Bank leaves the switch and shares the final return, so a value outside the three kinds would get
// the bank wording too.
KindTexts textsOf(FinanceAccountKind kind) {
    switch (kind) {
    case FinanceAccountKind::Wallet:
        return {L::frmWalletNew(), L::frmWalletEdit(), L::frmWalletSub(), L::frmWalletLogo(), L::frmWalletName(),
                L::frmWalletNumber()};
    case FinanceAccountKind::Card:
        return {L::frmCardNew(), L::frmCardEdit(), L::frmCardSub(), L::frmCardLogo(), L::frmCardName(), L::frmLast4()};
    case FinanceAccountKind::Bank:
        break;
    }
    return {L::frmBankNew(), L::frmBankEdit(), L::frmBankSub(), L::frmBankLogo(), L::frmBankName(),
            L::frmAccountNumber()};
}

// A free function, because the base class needs the frame before any member of the form exists.
FinanceFormDialog::Frame frameOf(FinanceAccountKind kind, bool editing) {
    const KindTexts t = textsOf(kind);
    FinanceFormDialog::Frame f;
    f.title = editing ? t.titleEdit : t.titleNew;
    f.subtitle = t.subtitle;
    f.accent = FinanceHubUi::kindAccent(kind);
    f.icon = FinanceHubUi::kindIcon(kind);
    f.saveLabel = L::finSave();
    return f;
}

// A small caption above every field, so a filled field still says what it holds.
QLabel* caption(QWidget* parent, const QString& text) {
    auto* l = new QLabel(text, parent);
    l->setStyleSheet(QStringLiteral("color: %1; font-size: 12px;").arg(FinanceHubUi::mutedText().name()));
    return l;
}

QLineEdit* field(QWidget* parent, const QString& label, const QString& icon, const QString& text,
                 const QString& name) {
    auto* e = new QLineEdit(parent);
    e->setObjectName(name);
    FinanceHubUi::fieldDecoration(e, label, icon);
    e->setText(text);
    return e;
}
} // namespace

// Falls through to the tinted icon when there is no path, when it resolves to nothing or when the
// file cannot be loaded, so a missing image still gives a usable preview.
QPixmap FinanceAccountFormDialog::logoPreview(const std::optional<QString>& logoPath, FinanceAccountKind kind,
                                              int size) {
    QPixmap out(size, size);
    out.fill(Qt::transparent);
    QPainter p(&out);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath clip;
    clip.addRoundedRect(QRectF(0, 0, size, size), 14, 14);
    // The clip is set before anything is drawn, so the picture and the tint both get the rounded
    // corners.
    p.setClipPath(clip);
    const QString path = logoPath ? ChequeImageStorage::resolveDisplayPath(logoPath) : QString();
    const QPixmap picture = path.isEmpty() ? QPixmap() : QPixmap(path);
    if (!picture.isNull()) {
        // Expanding covers the whole square and the overhang is cut evenly. At size 52 a 200 by
        // 100 picture becomes 104 by 52 and is drawn from x = -26, losing 26 pixels on either
        // side.
        const QPixmap scaled = picture.scaled(size, size, Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation);
        p.drawPixmap((size - scaled.width()) / 2, (size - scaled.height()) / 2, scaled);
        return out;
    }
    QColor tint = FinanceHubUi::kindAccent(kind);
    tint.setAlphaF(0.1);
    p.fillRect(out.rect(), tint);
    const int icon = size / 2;
    p.drawPixmap((size - icon) / 2, (size - icon) / 2,
                 KitIcons::pixmap(FinanceHubUi::kindIcon(kind), FinanceHubUi::kindAccent(kind), icon));
    return out;
}

void FinanceAccountFormDialog::pickLogoFromDisk(QWidget* parent, std::function<void(const QString&)> stored) {
    FinanceImagePicker::pick(
        parent,
        [stored = std::move(stored)](const QString& file) {
            // The callback gets the path returned by the import, not the picked file's. If the
            // import returns nothing it is not called, and the current logo stays.
            const std::optional<QString> kept = ChequeImageStorage::importFromPicker(file);
            if (kept && stored) {
                stored(*kept);
            }
        },
        QStringLiteral("Images (*.jpg *.jpeg *.png *.webp)"));
}

FinanceAccountFormDialog::FinanceAccountFormDialog(FinanceAccountKind kind, const std::optional<FinanceAccountRow>& row,
                                                   std::vector<FinanceAccountRow> banks, Saver saver, QWidget* parent)
    : FinanceFormDialog(frameOf(kind, row.has_value()), parent), _kind(kind), _row(row), _banks(std::move(banks)),
      _saver(std::move(saver)) {
    setObjectName(QStringLiteral("financeAccountForm"));
    // The default picker; setLogoPicker() can replace it after construction.
    _pickLogo = [this](std::function<void(const QString&)> stored) { pickLogoFromDisk(this, std::move(stored)); };
    const KindTexts t = textsOf(kind);
    if (row) {
        // Empty ids and paths from the row become nullopt, so the rest of the form has one way to
        // say "none" and can test has_value().
        _bankId = row->bankId && !row->bankId->isEmpty() ? row->bankId : std::nullopt;
        _logoPath = row->logoPath && !row->logoPath->isEmpty() ? row->logoPath : std::nullopt;
        _active = row->isActive;
    }
    QVBoxLayout* body = bodyLayout();
    _logoBox = new QWidget(this->body());
    auto* logoLayout = new QVBoxLayout(_logoBox);
    logoLayout->setContentsMargins(0, 0, 0, 0);
    body->addWidget(_logoBox);
    // Runs after the row's logo path is read and the box has its layout, since it uses both.
    _rebuildLogo();

    _name = field(this->body(), t.name, FinanceHubUi::kindIcon(kind), row ? row->name : QString(),
                  QStringLiteral("formName"));
    body->addWidget(caption(this->body(), t.name));
    body->addWidget(_name);
    const bool card = kind == FinanceAccountKind::Card;
    if (card) {
        _bankChoice = new QComboBox(this->body());
        _bankChoice->setObjectName(QStringLiteral("formLinkedBank"));
        _bankChoice->setToolTip(L::frmLinkedBank());
        _bankChoice->addItem(L::frmNoBank(), QString());
        for (const FinanceAccountRow& b : _banks) {
            if (b.isActive) {
                _bankChoice->addItem(b.name, b.id);
            }
        }
        // Inactive banks are not in the list. If the card is linked to one, findData() returns -1
        // and the box shows no selection, but _bankId keeps the link, so saving without touching
        // the list preserves it.
        const int at = _bankChoice->findData(_bankId.value_or(QString()));
        _bankChoice->setCurrentIndex(at);
        // activated fires on the user's choice, not on setCurrentIndex(), so chooseBank() can move
        // the selection without being called again.
        connect(_bankChoice, QOverload<int>::of(&QComboBox::activated), this, [this](int index) {
            chooseBank(_bankChoice->itemData(index).toString());
        });
        body->addWidget(caption(this->body(), L::frmLinkedBank()));
        body->addWidget(_bankChoice);
        _bankName = field(this->body(), L::frmBankName(), QStringLiteral("bank"), row ? row->bankName : QString(),
                          QStringLiteral("formBankName"));
        body->addWidget(caption(this->body(), L::frmBankName()));
        body->addWidget(_bankName);
    }
    // A new card gets neither field; _number and _opening stay null, which save() allows for.
    if (!card || row) {
        _number = field(this->body(), t.number, QStringLiteral("badge"), row ? row->number : QString(),
                        QStringLiteral("formNumber"));
        body->addWidget(caption(this->body(), t.number));
        body->addWidget(_number);
        _opening = field(this->body(), card ? L::frmOpeningCurrent() : L::frmOpening(), QStringLiteral("payments"),
                         row ? DoubleText::toQString(row->openingBalance) : QStringLiteral("0"),
                         QStringLiteral("formOpening"));
        _opening->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
        body->addWidget(caption(this->body(), card ? L::frmOpeningCurrent() : L::frmOpening()));
        body->addWidget(_opening);
    }
    _notes = field(this->body(), L::finDetNotes(), QStringLiteral("edit"), row ? row->notes.value_or(QString()) : QString(),
                   QStringLiteral("formNotes"));
    body->addWidget(caption(this->body(), L::finDetNotes()));
    body->addWidget(_notes);
    // The callback keeps _active in step with the checkbox, so save() reads the member and not the
    // widget.
    _activeSwitch = new FinanceActiveSwitch(_active, [this](bool on) { _active = on; }, this->body());
    body->addWidget(_activeSwitch);
    _message = addHint(FinanceHubUi::outgoingColor());
    _message.label->setObjectName(QStringLiteral("formMessage"));
    setSaveAction([this] { save(); });
    fitToBody();
}

// isHidden() tells whether the box itself was hidden, so a message is reported even while the form
// is not on screen.
QString FinanceAccountFormDialog::messageText() const {
    return _message.box && !_message.box->isHidden() ? _message.label->text() : QString();
}

// Goes through the checkbox, whose toggled signal updates _active. Setting the value it already
// has emits nothing and needs no update.
void FinanceAccountFormDialog::setActiveValue(bool active) { _activeSwitch->switchBox()->setChecked(active); }

void FinanceAccountFormDialog::_say(const QString& message) {
    _message.label->setText(message);
    _message.box->setVisible(!message.isEmpty());
}

// Deleting a layout item does not delete its widget, so the widget goes first, while the item can
// still name it. The old picker is destroyed at once, so this must not run inside that picker's
// own tap handler.
void FinanceAccountFormDialog::_rebuildLogo() {
    QLayout* l = _logoBox->layout();
    while (QLayoutItem* item = l->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    auto* picker = new FinanceLogoPicker(_logoPath.has_value(), logoPreview(_logoPath, _kind), textsOf(_kind).logo,
                                         [this] { pickLogo(); }, _logoBox);
    l->addWidget(picker);
}

// Serves both the user's pick and direct calls. An id that is not offered leaves the selection
// alone but is still stored. A match in _banks, active or not, overwrites the bank name field;
// choosing none clears the link and leaves the typed name.
void FinanceAccountFormDialog::chooseBank(const QString& id) {
    if (_bankChoice) {
        const int at = _bankChoice->findData(id);
        if (at >= 0) {
            _bankChoice->setCurrentIndex(at);
        }
    }
    if (id.isEmpty()) {
        _bankId.reset();
        return;
    }
    _bankId = id;
    for (const FinanceAccountRow& b : _banks) {
        if (b.id == id && _bankName) {
            _bankName->setText(b.name);
        }
    }
}

void FinanceAccountFormDialog::pickLogo() {
    if (!_pickLogo) {
        return;
    }
    // The answer may arrive after the form is gone, so the callback holds a QPointer, which turns
    // null when the form is deleted.
    _pickLogo([self = QPointer<FinanceAccountFormDialog>(this)](const QString& stored) {
        if (!self || stored.isEmpty()) {
            return;
        }
        // The path is set immediately and only the redraw waits, so a save in between already
        // carries the new logo.
        self->_logoPath = stored;
        // The picker is replaced after this tap has returned.
        QMetaObject::invokeMethod(self, [self] {
            if (self) {
                self->_rebuildLogo();
            }
        }, Qt::QueuedConnection);
    });
}

// Checks run in the order name, readable amount, accepted amount, then the saver. Each early
// return leaves the form open with its input intact.
void FinanceAccountFormDialog::save() {
    const QString name = _name->text().trimmed();
    if (name.isEmpty()) {
        return;
    }
    Values v;
    // Trimming served the emptiness test alone; the name goes out as typed, with any outer spaces.
    v.name = _name->text();
    // The field is absent just on a new card, where _row is empty too, so the number goes out
    // empty.
    v.number = _number ? _number->text() : (_row ? _row->number : QString());
    v.bankName = _bankName ? _bankName->text() : QString();
    v.bankId = _bankId;
    if (_opening) {
        const QString typed = _opening->text().trimmed();
        // An emptied field counts as 0, whereas text that cannot be parsed gives nullopt and is
        // refused below.
        const std::optional<double> amount = typed.isEmpty() ? std::optional<double>(0.0) : FinanceAmountText::parse(typed);
        if (!amount) {
            _say(L::finAmountUnreadable());
            _opening->setFocus();
            return;
        }
        // Only whether a result comes back matters here; the parsed double itself is passed on.
        // The refusal text is asked for with the same sign rule as the check.
        if (!BookLimits::cents(*amount, BookLimits::Sign::Either)) {
            _say(AmountEntry::refusal(BookLimits::Sign::Either));
            _opening->setFocus();
            return;
        }
        v.openingBalance = *amount;
    } else {
        v.openingBalance = _row ? _row->openingBalance : 0;
    }
    v.notes = _notes->text();
    v.logoPath = _logoPath;
    v.isActive = _active;
    try {
        if (_saver) {
            _saver(v);
        }
    } catch (const std::exception& e) {
        // Returning before accept() keeps the form open for another try. An empty saver, by
        // contrast, counts as success.
        _say(UserErrorText::of(e));
        return;
    }
    // Clears what an earlier failed attempt left, so messageText() is empty after a successful
    // save.
    _say(QString());
    accept();
}
