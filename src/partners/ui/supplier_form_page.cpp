/*
 * Builds the dialog in which a supplier is added or edited, on top of the shared partner form. The
 * constructor first has the base make the common fields and then sorts them into two section cards
 * inside a scroll area, with the header above and the buttons below staying in place. Only after
 * that does it wire the buttons and load the partner's values. When the dialog closes, the
 * opener's callback runs if the form reports a save. An edit is written back through the partner
 * service.
 */
#include "partners/ui/supplier_form_page.h"
#include "partners/ui/partner_form_style.h"

#include "domain/accounting_service.h"
#include "l10n/app_localizations.h"
#include "partners/partner_service.h"
#include "ui_kit/app_design.h"
#include "ui_kit/app_theme.h"
#include "ui_kit/dialog_fit.h"
#include "ui_kit/kit_icons.h"
#include "ui_kit/module_screen_chrome.h"
#include "ui_kit/ui_style_tokens.h"
#include "ui_kit/window_modal.h"

#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

using L = AppLocalizations;

namespace {
// A section card: an icon badge and a title above its fields.
QFrame* sectionCard(const QString& icon, const QString& title, QWidget* parent, QVBoxLayout*& body) {
    // The `body` argument is an output: it returns the card's own layout, already holding the head
    // row, and the caller adds its fields below that. The card is parented here but not placed, so
    // the caller must also add it to a layout.
    const AppStyleColors& colors = AppTheme::instance().colors();
    const QColor seed = AppTheme::instance().seedColor();
    auto* card = new QFrame(parent);
    card->setObjectName(QStringLiteral("supplierFormSection"));
    // The rule names the card's object because QLabel is itself a QFrame: a plain QFrame rule
    // would draw the same border and background around the labels inside.
    card->setStyleSheet(QStringLiteral("QFrame#supplierFormSection { background: %1; border: 1px solid %2;"
                                       " border-radius: 12px; }")
                            .arg(AppDesign::css(colors.surfaceMuted), AppDesign::css(colors.lineSoft)));
    body = new QVBoxLayout(card);
    body->setContentsMargins(12, 10, 12, 12);
    body->setSpacing(8);
    auto* head = new QHBoxLayout;
    auto* badge = new QLabel(card);
    badge->setFixedSize(28, 28);
    badge->setAlignment(Qt::AlignCenter);
    badge->setPixmap(KitIcons::pixmap(icon, seed, 18));
    badge->setStyleSheet(QStringLiteral("background: %1; border-radius: 8px;")
                             .arg(ModuleScreenChrome::mix(seed, colors.tintBase, 0.85).name()));
    auto* text = new QLabel(title, card);
    text->setStyleSheet(QStringLiteral("font-weight: bold; font-size: 14px;"));
    head->addWidget(badge);
    head->addWidget(text, 1);
    body->addLayout(head);
    return card;
}
} // namespace

SupplierFormPage::SupplierFormPage(AccountingService& service, std::optional<PartnerRow> supplier, QWidget* parent)
    : PartnerFormDialog(PartnerKind::Supplier, service, std::move(supplier), parent) {
    const AppStyleColors& colors = AppTheme::instance().colors();
    setObjectName(QStringLiteral("supplierFormPage"));
    setWindowTitle(isEdit() ? L::supplierFormTitleEdit() : L::supplierFormTitleNew());
    // A widget has one style sheet and a second setStyleSheet call would replace the first, so the
    // field rules and the dialog background are joined into one string.
    setStyleSheet(PartnerFormStyle::fieldStyle() + QStringLiteral("QDialog#supplierFormPage { background: %1; }")
                                                       .arg(AppDesign::css(colors.surfaceCard)));
    const QColor seed = AppTheme::instance().seedColor();

    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    root->setSpacing(0);

    // The shared fields are asked for before any layout is built, because the code below places
    // _closeIcon, _name, _save and the other inherited widgets directly.
    auto* body = new QWidget(this);
    makeCommonFields(body, QStringLiteral("supplier"), L::supplierFormNameHint());

    auto* header = new QHBoxLayout;
    header->setContentsMargins(16, 14, 16, 8);
    auto* badge = new QLabel(this);
    badge->setFixedSize(36, 36);
    badge->setAlignment(Qt::AlignCenter);
    badge->setPixmap(KitIcons::pixmap(isEdit() ? QStringLiteral("storefront") : QStringLiteral("store"), colors.onAccent, 22));
    badge->setStyleSheet(QStringLiteral("background: %1; border-radius: 10px;").arg(seed.name()));
    header->addWidget(badge);
    auto* title = new QLabel(windowTitle(), this);
    title->setObjectName(QStringLiteral("supplierFormTitle"));
    title->setStyleSheet(QStringLiteral("font-size: 17px; font-weight: bold;"));
    // The Ignored policy takes the title's text width out of the layout's reckoning, so a long
    // title cannot push the dialog wider. It would also let the title shrink to nothing, which the
    // 80 pixel minimum prevents.
    title->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    title->setMinimumWidth(80);
    header->addWidget(title, 1);
    // The number label is made only for an edit; a new supplier's header goes straight from the
    // title to the close icon.
    if (isEdit()) {
        auto* number = new QLabel(L::customerFormNumber(serialNumber()), this);
        number->setObjectName(QStringLiteral("supplierFormNumber"));
        number->setStyleSheet(QStringLiteral("color: %1; font-weight: 600;")
                                  .arg(AppDesign::css(colors.textMuted)));
        header->addWidget(number);
    }
    header->addWidget(_closeIcon);
    root->addLayout(header);

    auto* bl = new QVBoxLayout(body);
    bl->setContentsMargins(16, 4, 16, 12);
    bl->setSpacing(12);

    QVBoxLayout* basic = nullptr;
    QFrame* basicCard = sectionCard(QStringLiteral("badge"), L::supplierFormBasicSection(), body, basic);
    bl->addWidget(basicCard);
    // The casts give the list a single element type, since the loop cannot deduce one from members
    // of different pointer types. The fields started out under `body` and now belong to the card
    // that shows them.
    for (QWidget* w : {static_cast<QWidget*>(_name), static_cast<QWidget*>(_nameError), static_cast<QWidget*>(_phone),
                       static_cast<QWidget*>(_address), static_cast<QWidget*>(_alertDays)}) {
        w->setParent(basicCard);
    }
    QWidget* nameBox = PartnerFormStyle::labelled(PartnerFormStyle::label(L::supplierFormName(), basicCard, true), _name,
                                                  basicCard);
    // The error label joins the same box as the name field, so the two move together. The box
    // returned by `labelled` must have a layout, since it is used without a check.
    nameBox->layout()->addWidget(_nameError);
    basic->addWidget(nameBox);
    // Three equal columns give the phone one share and the address two. A row of 470 pixels loses
    // 20 to the two gaps, so each column gets 150: the phone is 150 wide and the address 310, its
    // inner gap included.
    auto* row = new QGridLayout;
    row->setHorizontalSpacing(10);
    row->addWidget(PartnerFormStyle::labelled(PartnerFormStyle::label(L::customerFormPhone(), basicCard), _phone, basicCard), 0, 0, 1, 1);
    row->addWidget(PartnerFormStyle::labelled(PartnerFormStyle::label(L::customerFormAddress(), basicCard), _address, basicCard), 0, 1, 1, 2);
    for (int c = 0; c < 3; ++c) row->setColumnStretch(c, 1);
    basic->addLayout(row);
    // The days after which the supplier's unpaid purchases are recalled.
    basic->addWidget(PartnerFormStyle::labelled(PartnerFormStyle::label(L::supplierFormAlertDays(), basicCard), _alertDays, basicCard));

    QVBoxLayout* notesBox = nullptr;
    QFrame* notesCard = sectionCard(QStringLiteral("description"), L::supplierFormNotesSection(), body, notesBox);
    bl->addWidget(notesCard);
    _notes->setParent(notesCard);
    _notes->setPlaceholderText(L::supplierFormNotesHint());
    notesBox->addWidget(PartnerFormStyle::labelled(PartnerFormStyle::label(L::supplierFormNotes(), notesCard), _notes, notesCard));
    bl->addStretch(1);

    // The scroll area takes ownership of `body`, whose layout has to exist before setWidget is
    // called. Being resizable, `body` follows the dialog's width, and only the cards scroll.
    auto* scroll = new QScrollArea(this);
    scroll->setWidget(body);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    root->addWidget(scroll, 1);

    auto* strip = new QWidget(this);
    strip->setObjectName(QStringLiteral("supplierFormActions"));
    // Lets a plain QWidget paint the background and top border given in its style sheet.
    strip->setAttribute(Qt::WA_StyledBackground);
    strip->setStyleSheet(QStringLiteral("QWidget#supplierFormActions { background: %1; border-top: 1px solid %2; }")
                             .arg(AppDesign::css(colors.surfaceCard), AppDesign::css(colors.lineSoft)));
    auto* actions = new QHBoxLayout(strip);
    actions->setContentsMargins(16, 10, 16, 12);
    _save->setIcon(KitIcons::icon(QStringLiteral("check"), colors.onAccent, 18));
    actions->addWidget(_save, 1);
    actions->addWidget(_close, 1);
    root->addWidget(strip);
    wireButtons({_name, _phone, _address, _alertDays});

    fillFromPartner();
    const QSize room = DialogFit::room(parent);
    // The height limit is 90% of the available room but at least 360: a room 600 high allows 540,
    // while one 300 high would give 270 and is raised to 360. It is set before the fit, which asks
    // for a height of 560.
    setMaximumSize(520, std::max(360, int(room.height() * 0.9)));
    DialogFit::fit(this, QSize(520, 560));
}

// The callback ignores the dialog code and reads the form's own result. A form closed without any
// result counts as not saved, and an empty `saved` is skipped.
SupplierFormPage* SupplierFormPage::open(AccountingService& service, QWidget* parent, std::optional<PartnerRow> supplier,
                                     std::function<void()> saved) {
    auto* form = new SupplierFormPage(service, std::move(supplier), parent);
    WindowModal::open(form, [form, saved = std::move(saved)](int) {
        if (form->result().value_or(false) && saved) {
            saved();
        }
    });
    return form;
}

// Valid only for an edit, because _partner is dereferenced to get the id. Phone, address and notes
// are trimmed here, while the name and the alert days are passed on just as they were received.
void SupplierFormPage::update(const QString& name, std::optional<qint64> alertDays) {
    // The stored credit limit stays as it is.
    _service.partners().records().updateSupplier(_partner->id, name, _phone->text().trimmed(),
                                                 _address->text().trimmed(), _notes->toPlainText().trimmed(),
                                                 alertDays);
}

QString SupplierFormPage::savedText() const { return isEdit() ? L::supplierFormUpdated() : L::supplierFormAdded(); }
