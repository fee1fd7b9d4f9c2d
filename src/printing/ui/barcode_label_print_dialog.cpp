/*
 * Lets the user choose paper, grid, copies and visible texts for barcode labels, then turns the
 * choice into a PDF and opens it in a preview. The widgets are created once; after that each
 * control changes the stored options and calls refresh(), which writes them back to the controls,
 * the summary and the live preview. The copies field is the exception: it can hold text that is
 * not a usable count, so it is read separately and checked again on submit. The free function at
 * the end is the entry point that joins dialog, PDF and preview.
 */
#include "printing/ui/barcode_label_print_dialog.h"

#include "foundation/service_exception.h"
#include "l10n/app_localizations.h"
#include "printing/barcode_label_pdf.h"
#include "printing/ui/barcode_label_live_preview.h"
#include "printing/ui/report_pdf_preview_dialog.h"
#include "settings/held_store_settings.h"
#include "settings/store_settings_bundle.h"
#include "storage/user_error_text.h"
#include "ui_kit/window_modal.h"
#include "ui_kit/app_theme.h"
#include "ui_kit/bidi_text.h"
#include "ui_kit/dialog_fit.h"
#include "ui_kit/kit_flow_layout.h"
#include "ui_kit/snack_bar.h"
#include "ui_kit/ui_style_tokens.h"

#include <QBoxLayout>
#include <QCheckBox>
#include <QFrame>
#include <QGridLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QToolButton>

using L = AppLocalizations;

namespace {

// The object name ties the button to the style sheet set in build(). A click toggles a checkable
// button by itself, so refresh() has to set the checked state again from the options; otherwise a
// second click on the current choice would leave it unmarked.
QPushButton* chip(const QString& text, QWidget* parent) {
    auto* b = new QPushButton(text, parent);
    b->setCheckable(true);
    b->setCursor(Qt::PointingHandCursor);
    b->setObjectName(QStringLiteral("labelChip"));
    return b;
}

QLabel* section(const QString& text, QWidget* parent) {
    auto* l = new QLabel(text, parent);
    l->setStyleSheet(QStringLiteral("font-weight:600;margin-top:6px;"));
    return l;
}

QToolButton* stepButton(const QString& glyph, const QString& tip, QWidget* parent) {
    auto* b = new QToolButton(parent);
    b->setText(glyph);
    b->setToolTip(tip);
    b->setFixedSize(32, 32);
    return b;
}

} // namespace

BarcodeLabelPrintDialog::BarcodeLabelPrintDialog(QWidget* parent, const QString& barcode, const QString& priceText,
                                                 const QString& productName, const QString& storeName)
    : QDialog(parent), _barcode(barcode), _price(priceText), _product(productName), _store(storeName.trimmed()) {
    // A placeholder name is treated as no name at all: the store switch is then disabled and the
    // preview receives an empty store.
    if (StoreSettingsBundle::isPlaceholderStoreName(_store)) {
        _store.clear();
    }
    setObjectName(QStringLiteral("barcodeLabelPrintDialog"));
    setWindowTitle(L::invBarcodeLabelDialogTitle());
    // build() must run before refresh(), which uses the widgets it creates without testing for
    // null.
    build();
    refresh();
}

// Creates the widgets and connects them, but leaves the grid values, checked states and summary
// empty for refresh() to fill. The colours are read here and written into the style sheets as
// fixed names.
void BarcodeLabelPrintDialog::build() {
    const AppStyleColors& colors = AppTheme::instance().colors();
    setStyleSheet(QStringLiteral("QPushButton#labelChip{border:1px solid %1;border-radius:14px;padding:4px 12px;"
                                 "min-height:0px;min-width:0px;background:%2;}QPushButton#labelChip:checked{background:%3;color:%4;border-color:%3;}")
                      .arg(colors.chipLine.name(), colors.surfaceCard.name(), AppTheme::instance().seedColor().name(),
                           colors.onAccent.name()));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(14, 12, 14, 12);
    outer->setSpacing(8);

    auto* header = new QHBoxLayout();
    auto* titles = new QVBoxLayout();
    auto* title = new QLabel(L::invBarcodeLabelDialogTitle(), this);
    title->setStyleSheet(QStringLiteral("font-size:16px;font-weight:700;"));
    titles->addWidget(title);
    auto* product = new QLabel(this);
    // The name is cut to 420 pixels before it reaches the label, so a long product name cannot
    // force the dialog wider.
    product->setText(BidiText::paragraphs(product->fontMetrics().elidedText(_product, Qt::ElideRight, 420)));
    product->setStyleSheet(QStringLiteral("color:%1;").arg(colors.textSecondary.name()));
    titles->addWidget(product);
    if (!_barcode.trimmed().isEmpty()) {
        // The code is marked left-to-right so its characters keep their order inside a
        // right-to-left dialog.
        auto* code = new QLabel(BidiText::paragraphs(BidiText::leftToRight(_barcode.trimmed())), this);
        code->setStyleSheet(QStringLiteral("color:%1;").arg(colors.textMuted.name()));
        titles->addWidget(code);
    }
    header->addLayout(titles, 1);
    auto* close = new QToolButton(this);
    close->setText(QStringLiteral("✕"));
    close->setToolTip(L::cancel());
    close->setObjectName(QStringLiteral("barcodeLabelClose"));
    connect(close, &QToolButton::clicked, this, &QDialog::reject);
    header->addWidget(close, 0, Qt::AlignTop);
    outer->addLayout(header);

    // The arrangement is decided once from the room available at opening: side by side from 860
    // pixels of width, stacked below that. Resizing the dialog later does not change it.
    const QSize room = DialogFit::room(parentWidget());
    const bool wide = room.width() >= 860;
    // The preview stands left of the settings in both languages: a right-to-left
    // box in a right-to-left dialog lays its first item out on the left.
    const QBoxLayout::Direction across =
        layoutDirection() == Qt::RightToLeft ? QBoxLayout::RightToLeft : QBoxLayout::LeftToRight;
    auto* body = new QBoxLayout(wide ? across : QBoxLayout::TopToBottom);
    body->setSpacing(10);
    _preview = new BarcodeLabelLivePreview(this);
    // In the stacked form the preview keeps a fixed height, and the scrolling settings take up
    // what is left.
    if (!wide) {
        _preview->setFixedHeight(240);
    }

    auto* settingsScroll = new QScrollArea(this);
    settingsScroll->setWidgetResizable(true);
    settingsScroll->setFrameShape(QFrame::NoFrame);
    settingsScroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* settings = new QWidget(settingsScroll);
    auto* list = new QVBoxLayout(settings);
    list->setContentsMargins(4, 0, 4, 0);
    list->setSpacing(6);

    list->addWidget(section(L::invBarcodeLabelPaperSection(), settings));
    auto* papersBox = new QWidget(settings);
    auto* papers = new KitFlowLayout(6, Qt::AlignLeading, papersBox);
    for (BarcodeLabelPaperMode mode : BarcodeLabelPrintOptions::paperModes()) {
        auto* b = chip(L::invBarcodeLabelPaper(BarcodeLabelPrintOptions::paperCode(mode)), settings);
        // refresh() compares this property with the current paper mode to decide which chip is
        // marked. The click handler captures its own copy of the mode, since the loop variable is
        // gone by then.
        b->setProperty("paper", int(mode));
        connect(b, &QPushButton::clicked, this, [this, mode] { setPaper(mode); });
        _paperChips << b;
        papers->addWidget(b);
    }
    list->addWidget(papersBox);

    // Everything that applies only to sheets sits inside this one widget, so refresh() can hide or
    // show it in a single call when the paper changes.
    _sheetPart = new QWidget(settings);
    auto* sheet = new QVBoxLayout(_sheetPart);
    sheet->setContentsMargins(0, 0, 0, 0);
    sheet->setSpacing(6);
    sheet->addWidget(section(L::invBarcodeLabelQuickLayouts(), _sheetPart));
    auto* presetsBox = new QWidget(_sheetPart);
    auto* presets = new KitFlowLayout(6, Qt::AlignLeading, presetsBox);
    // Pairs of columns and rows; {3, 8} makes a chip for 24 labels. These buttons share the chip
    // style but are not checkable, because refresh() does not mark a current preset.
    const int presetGrid[5][2] = {{2, 5}, {2, 7}, {3, 8}, {3, 10}, {4, 10}};
    for (int i = 0; i < 5; ++i) {
        const int c = presetGrid[i][0];
        const int r = presetGrid[i][1];
        auto* b = new QPushButton(L::invBarcodeLabelPresetChip(c, r, c * r), _sheetPart);
        b->setObjectName(QStringLiteral("labelChip"));
        connect(b, &QPushButton::clicked, this, [this, c, r] { applyPreset(c, r); });
        presets->addWidget(b);
    }
    sheet->addWidget(presetsBox);
    sheet->addWidget(section(L::invBarcodeLabelA4LayoutSection(), _sheetPart));
    auto* steppers = new QHBoxLayout();
    // Builds one caption with its minus and plus buttons and stores the three widgets in the
    // members passed by reference, which refresh() uses later. The deltas say what plus does and
    // minus negates them: the columns stepper passes 1 and 0, so its minus calls adjustGrid(-1,
    // 0).
    const auto stepper = [&](const QString& caption, QLabel*& value, QToolButton*& down, QToolButton*& up,
                             int columnsDelta, int rowsDelta) {
        auto* box = new QVBoxLayout();
        box->addWidget(new QLabel(caption, _sheetPart), 0, Qt::AlignHCenter);
        auto* row = new QHBoxLayout();
        down = stepButton(QStringLiteral("−"), L::invBarcodeLabelCopiesDecrease(), _sheetPart);
        up = stepButton(QStringLiteral("+"), L::invBarcodeLabelCopiesIncrease(), _sheetPart);
        value = new QLabel(_sheetPart);
        value->setMinimumWidth(32);
        value->setAlignment(Qt::AlignCenter);
        value->setStyleSheet(QStringLiteral("font-weight:700;"));
        row->addWidget(down);
        row->addWidget(value);
        row->addWidget(up);
        box->addLayout(row);
        connect(down, &QPushButton::clicked, this,
                [this, columnsDelta, rowsDelta] { adjustGrid(-columnsDelta, -rowsDelta); });
        connect(up, &QPushButton::clicked, this, [this, columnsDelta, rowsDelta] { adjustGrid(columnsDelta, rowsDelta); });
        steppers->addLayout(box);
    };
    stepper(L::invBarcodeLabelA4Columns(), _columnsValue, _columnsDown, _columnsUp, 1, 0);
    stepper(L::invBarcodeLabelA4Rows(), _rowsValue, _rowsDown, _rowsUp, 0, 1);
    sheet->addLayout(steppers);
    _perPage = new QLabel(_sheetPart);
    _perPage->setAlignment(Qt::AlignCenter);
    _perPage->setStyleSheet(QStringLiteral("color:%1;").arg(colors.textSecondary.name()));
    sheet->addWidget(_perPage);
    list->addWidget(_sheetPart);

    list->addWidget(section(L::invBarcodeLabelCopiesSection(), settings));
    auto* quickBox = new QWidget(settings);
    auto* quick = new KitFlowLayout(6, Qt::AlignLeading, quickBox);
    for (int n : {1, 5, 10, 20, 50, 100}) {
        auto* b = chip(QString::number(n), settings);
        connect(b, &QPushButton::clicked, this, [this, n] { setCopies(n); });
        // The number is kept beside its button so refresh() can mark the chip that equals the
        // current count, also when that count was typed: entering 20 marks the 20 chip.
        _copyChips.append({n, b});
        quick->addWidget(b);
    }
    list->addWidget(quickBox);
    auto* copiesRow = new QHBoxLayout();
    auto* down = stepButton(QStringLiteral("−"), L::invBarcodeLabelCopiesDecrease(), settings);
    auto* up = stepButton(QStringLiteral("+"), L::invBarcodeLabelCopiesIncrease(), settings);
    _copies = new QLineEdit(QStringLiteral("1"), settings);
    _copies->setObjectName(QStringLiteral("barcodeLabelCopies"));
    _copies->setPlaceholderText(L::invBarcodeLabelCopiesLabel());
    _copies->setAlignment(Qt::AlignCenter);
    // Accepts up to four digits and also an empty field, so the user can clear it before typing a
    // new number. Whether the number is usable is decided by parseCopies(), not here.
    _copies->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,4}")), _copies));
    _copies->setMaximumWidth(120);
    connect(down, &QPushButton::clicked, this, [this] { stepCopies(-1); });
    connect(up, &QPushButton::clicked, this, [this] { stepCopies(+1); });
    // textEdited fires for the user's typing but not for setText(), so the code can write to the
    // field without calling this slot again.
    connect(_copies, &QLineEdit::textEdited, this, &BarcodeLabelPrintDialog::setCopiesText);
    copiesRow->addWidget(new QLabel(L::invBarcodeLabelCopiesLabel(), settings));
    copiesRow->addWidget(down);
    copiesRow->addWidget(_copies);
    copiesRow->addWidget(up);
    copiesRow->addStretch(1);
    list->addLayout(copiesRow);
    _copiesError = new QLabel(settings);
    _copiesError->setStyleSheet(QStringLiteral("color:%1;").arg(colors.errorText.name()));
    _copiesError->hide();
    list->addWidget(_copiesError);

    _summary = new QLabel(settings);
    _summary->setObjectName(QStringLiteral("barcodeLabelSummary"));
    _summary->setStyleSheet(QStringLiteral("background:%1;border-radius:8px;padding:8px;")
                                .arg(colors.surfaceSubtle.name()));
    list->addWidget(_summary);

    list->addWidget(section(L::invBarcodeLabelDisplaySection(), settings));
    // Each call adds its checkbox to the list at once, so the order of the calls below is the
    // order on screen. An empty second text adds no line under the box.
    const auto toggle = [&](const QString& text, const QString& sub) {
        auto* box = new QCheckBox(text, settings);
        list->addWidget(box);
        if (!sub.isEmpty()) {
            auto* s = new QLabel(sub, settings);
            s->setStyleSheet(QStringLiteral("color:%1;font-size:12px;").arg(colors.textMuted.name()));
            s->setContentsMargins(26, 0, 26, 0);
            list->addWidget(s);
        }
        return box;
    };
    _storeSwitch = toggle(L::secStoreName(), _store.isEmpty() ? L::invBarcodeLabelStoreNameMissing() : _store);
    _productSwitch = toggle(L::invProductName(), QString());
    _priceSwitch = toggle(L::invSalePrice(), _price.trimmed());
    _digitsSwitch = toggle(L::invBarcodeLabelShowBarcodeText(), QString());
    // Without a store name the option is left as it is, so an empty name cannot overwrite the
    // stored choice.
    connect(_storeSwitch, &QCheckBox::toggled, this, [this](bool on) {
        if (!_store.isEmpty()) {
            _options.showStoreName = on;
            refresh();
        }
    });
    connect(_productSwitch, &QCheckBox::toggled, this, [this](bool on) {
        _options.showProductName = on;
        refresh();
    });
    connect(_priceSwitch, &QCheckBox::toggled, this, [this](bool on) {
        _options.showPrice = on;
        refresh();
    });
    connect(_digitsSwitch, &QCheckBox::toggled, this, [this](bool on) {
        _options.showBarcodeText = on;
        refresh();
    });
    list->addStretch(1);
    settingsScroll->setWidget(settings);

    if (wide) {
        body->addWidget(_preview, 5);
        auto* divider = new QFrame(this);
        divider->setFrameShape(QFrame::VLine);
        divider->setStyleSheet(QStringLiteral("color:%1;").arg(colors.lineSoft.name()));
        body->addWidget(divider);
        body->addWidget(settingsScroll, 6);
    } else {
        body->addWidget(_preview);
        body->addWidget(settingsScroll, 1);
    }
    outer->addLayout(body, 1);

    auto* print = new QPushButton(L::invBarcodeLabelPrintAction(), this);
    print->setObjectName(QStringLiteral("barcodeLabelPrint"));
    UiStyleTokens::applyPrimaryButtonStyle(print);
    print->setMinimumHeight(40);
    connect(print, &QPushButton::clicked, this, &BarcodeLabelPrintDialog::submit);
    outer->addWidget(print);

    const int maxWidth = wide ? 980 : 560;
    // The limit is the smaller of the preferred width and the room: a room of 1200 by 800 gives at
    // most 980 by 736. The rest of the height stays free around the dialog.
    setMaximumSize(std::min(maxWidth, room.width()), int(room.height() * 0.92));
    DialogFit::fit(this, QSize(maxWidth, int(room.height() * 0.92)));
}

// A result of zero or less means the field holds no usable count; the callers test for that before
// using it.
int BarcodeLabelPrintDialog::fieldCopies() const { return BarcodeLabelPrintOptions::parseCopies(_copies->text()); }

// Works on a copy of the options so that asking for the text changes nothing. A usable number in
// the field wins; otherwise the last good count stands, so clearing the field after 20 still
// describes 20 copies.
QString BarcodeLabelPrintDialog::summaryText() const {
    const int field = fieldCopies();
    BarcodeLabelPrintOptions o = _options;
    o.copies = field > 0 ? field : _options.copies;
    if (!o.isSheet()) {
        return L::invBarcodeLabelSummaryThermal(o.copies);
    }
    return L::invBarcodeLabelSummarySheet(o.copies, o.labelsPerPage(), o.estimatedPages());
}

// The label's hidden flag doubles as the "no error" state. isHidden() reports that flag even while
// the dialog itself is not on screen, where isVisible() would be false either way.
QString BarcodeLabelPrintDialog::copiesError() const { return _copiesError->isHidden() ? QString() : _copiesError->text(); }

// Brings the controls in line with _options and has to follow every change to them. It leaves the
// copies field alone, so typing is not disturbed by the refresh each keystroke causes.
void BarcodeLabelPrintDialog::refresh() {
    for (QPushButton* b : _paperChips) {
        b->setChecked(b->property("paper").toInt() == int(_options.paperMode));
    }
    _sheetPart->setVisible(_options.isSheet());
    _columnsValue->setText(QString::number(_options.a4Columns));
    _rowsValue->setText(QString::number(_options.a4Rows));
    // The buttons are disabled at the ends of the range, from 1 up to the maximum, so the grid
    // cannot be stepped past them from here.
    _columnsDown->setEnabled(_options.a4Columns > 1);
    _columnsUp->setEnabled(_options.a4Columns < BarcodeLabelPrintOptions::kMaxColumns);
    _rowsDown->setEnabled(_options.a4Rows > 1);
    _rowsUp->setEnabled(_options.a4Rows < BarcodeLabelPrintOptions::kMaxRows);
    _perPage->setText(L::invBarcodeLabelA4PerPage(_options.a4Columns * _options.a4Rows));
    for (const auto& [n, b] : _copyChips) {
        b->setChecked(n == _options.copies);
    }
    _summary->setText(summaryText());
    // The blockers last until the end of the function. Without them a setChecked() that changes a
    // switch would emit toggled, whose handler writes the option and calls refresh() again from
    // inside this one. The store switch may also show unchecked for a missing name without its
    // option being touched.
    const QSignalBlocker blockers[] = {QSignalBlocker(_storeSwitch), QSignalBlocker(_productSwitch),
                                       QSignalBlocker(_priceSwitch), QSignalBlocker(_digitsSwitch)};
    _storeSwitch->setEnabled(!_store.isEmpty());
    _storeSwitch->setChecked(!_store.isEmpty() && _options.showStoreName);
    _productSwitch->setChecked(_options.showProductName);
    _priceSwitch->setChecked(_options.showPrice);
    _digitsSwitch->setChecked(_options.showBarcodeText);
    // The preview gets a copy carrying the count from the field when that is usable, the same rule
    // summaryText() follows, so picture and summary agree.
    BarcodeLabelPrintOptions shown = _options;
    if (fieldCopies() > 0) {
        shown.copies = fieldCopies();
    }
    _preview->setContent(shown, _product, _barcode, _price, _store);
}

// withPaper() returns a complete set of options that replaces the current one. applyPreset() and
// adjustGrid() follow the same pattern, so the rules for valid combinations stay in the options
// type and not in the dialog.
void BarcodeLabelPrintDialog::setPaper(BarcodeLabelPaperMode mode) {
    _options = _options.withPaper(mode);
    refresh();
}

void BarcodeLabelPrintDialog::applyPreset(int columns, int rows) {
    _options = _options.withPreset(columns, rows);
    refresh();
}

void BarcodeLabelPrintDialog::adjustGrid(int columnsDelta, int rowsDelta) {
    _options = _options.withGridStep(columnsDelta, rowsDelta);
    refresh();
}

// The field must be written before refresh() runs, because summary and preview prefer its number
// over the stored one; in the other order they would show the old count. Out-of-range numbers are
// clamped, and an earlier error disappears.
void BarcodeLabelPrintDialog::setCopies(int n) {
    n = std::clamp(n, 1, BarcodeLabelPrintOptions::kMaxCopies);
    _copies->setText(QString::number(n));
    _copiesError->hide();
    _options.copies = n;
    refresh();
}

// An empty or unusable field counts as 1, so plus gives 2 and minus does nothing. At the maximum,
// plus does nothing either.
void BarcodeLabelPrintDialog::stepCopies(int direction) {
    const int field = fieldCopies();
    const int base = field > 0 ? field : 1;
    if (direction > 0 && base < BarcodeLabelPrintOptions::kMaxCopies) {
        setCopies(base + 1);
    } else if (direction < 0 && base > 1) {
        setCopies(base - 1);
    }
}

void BarcodeLabelPrintDialog::setCopiesText(const QString& text) {
    // While the user types, the field already holds this text, and setting it again would move the
    // cursor to the end. The assignment matters only when the method is called with other text.
    if (_copies->text() != text) {
        _copies->setText(text);
    }
    _copiesError->hide();
    const int n = BarcodeLabelPrintOptions::parseCopies(text);
    // An unusable entry keeps the last good count and raises no error yet; submit() does that, and
    // the next edit clears it.
    if (n > 0) {
        _options.copies = n;
    }
    refresh();
}

// Reads the field again and does not rely on the stored count, which may be older: after typing 20
// and clearing the field, the options still say 20 but the field is refused. On an error the
// dialog stays open with the message shown.
void BarcodeLabelPrintDialog::submit() {
    const int n = fieldCopies();
    if (n <= 0) {
        _copiesError->setText(L::invBarcodeLabelCopiesInvalid());
        _copiesError->show();
        return;
    }
    _options.copies = n;
    accept();
}

void BarcodeLabelPrintDialog::ask(QWidget* parent, const QString& barcode, const QString& priceText,
                                  const QString& productName, const QString& storeName,
                                  std::function<void(const BarcodeLabelPrintOptions& options)> chosen) {
    auto* dialog = new BarcodeLabelPrintDialog(parent, barcode, priceText, productName, storeName);
    // The options are read when the callback runs, not when the dialog opens, so they hold the
    // count that submit() stored. The dialog must therefore still exist at that moment.
    WindowModal::ask(dialog, [dialog, chosen = std::move(chosen)] { chosen(dialog->options()); });
}

// Copies all it needs, the store name included, before opening the dialog, so the callback holds
// no reference to settings or to the caller's strings. A blank product name is replaced by "-".
void printBarcodeLabels(QWidget* parent, const HeldStoreSettings& settings, const QString& barcode,
                        const QString& priceText, const QString& productName) {
    const QString code = barcode.trimmed();
    const QString name = productName.trimmed().isEmpty() ? QStringLiteral("-") : productName;
    const QString store = settings.storeDisplayName();
    // The guarded pointer turns null when the widget is destroyed. The page can be closed before
    // the answer arrives, so the callbacks test it before each use.
    QPointer<QWidget> page(parent);
    BarcodeLabelPrintDialog::ask(parent, code, priceText, name, store,
                                 [page, code, priceText, name, store](const BarcodeLabelPrintOptions& options) {
        if (!page) {
            return;
        }
        try {
            const QByteArray pdf = BarcodeLabelPdf::build(code, priceText, options, name, store);
            // Tested again after the PDF is built, right before the page is handed to the preview.
            if (!page) {
                return;
            }
            // Once the preview has closed, the page that asked says the
            // labels went to the printer, when it is still shown.
            ReportPdfPreviewDialog::openThen(page, pdf, BarcodeLabelPdf::suggestedFileName(code),
                                             L::invBarcodeLabelPdfTitle(), {}, [page](bool) {
                                                 if (page && page->isVisible()) {
                                                     SnackBar::show(page, L::invBarcodePrintedOk(),
                                                                    SnackBar::Kind::Success);
                                                 }
                                             });
        } catch (const std::exception& e) {
            // A failure while building or opening becomes a message on the page, since an
            // exception must not escape into Qt's event handling. If the page is gone, it is
            // dropped silently.
            if (page) {
                SnackBar::show(page, UserErrorText::of(e), SnackBar::Kind::Error);
            }
        }
    });
}
