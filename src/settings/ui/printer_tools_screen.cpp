/*
 * Shows a dialog of cards for picking a printer, choosing the invoice paper, previewing a test
 * page and opening the system's printer settings. The contact with the printing system goes
 * through a struct of callable members, filled by one static function and replaceable through the
 * second constructor. Edits go out as patches to the held settings, after which the page copies
 * the record back and redraws from that copy, so the widgets are not the source of truth. A
 * ServiceException from a patch becomes a notice instead of leaving the handler.
 */
#include "settings/ui/printer_tools_screen.h"
#include "storage/user_error_text.h"

#include "l10n/app_localizations.h"
#include "l10n/app_localizations_home.h"
#include "printing/printer_test_page.h"
#include "printing/ui/report_pdf_preview_dialog.h"
#include "foundation/service_exception.h"
#include "settings/held_store_settings.h"
#include "ui_kit/window_modal.h"
#include "ui_kit/app_design.h"
#include "ui_kit/app_theme.h"

#include "ui_kit/dialog_fit.h"
#include "ui_kit/snack_bar.h"
#include "ui_kit/bidi_text.h"

#include <QComboBox>
#include <QDesktopServices>
#include <QFrame>
#include <QHBoxLayout>
#include <QInputDialog>
#include <QPointer>
#include <QLabel>
#include <QPrinterInfo>
#include <QProcess>
#include <QPushButton>
#include <QScrollArea>
#include <QStandardPaths>
#include <QTimer>
#include <QUrl>
#include <QVBoxLayout>

using H = AppLocalizationsHome;

namespace {

// Builds a framed block, adds it to the given layout and returns the frame, so that the caller can
// append its own controls to the frame's layout below the heading. An empty body adds no label at
// all, which leaves no gap under the heading.
QFrame* card(QVBoxLayout* into, const QString& heading, const QString& body) {
    auto* frame = new QFrame;
    frame->setFrameShape(QFrame::StyledPanel);
    frame->setStyleSheet(QStringLiteral("QFrame { background: palette(base); border-radius: 14px; }"));
    auto* l = new QVBoxLayout(frame);
    auto* h = new QLabel(BidiText::paragraphs(heading));
    h->setStyleSheet(QStringLiteral("font-weight: 900; font-size: 15px;"));
    h->setWordWrap(true);
    l->addWidget(h);
    if (!body.isEmpty()) {
        auto* b = new QLabel(BidiText::paragraphs(BidiText::latinRuns(body)));
        b->setWordWrap(true);
        b->setStyleSheet(QStringLiteral("color: %1;").arg(AppDesign::css(AppTheme::instance().colors().textMuted)));
        l->addWidget(b);
    }
    into->addWidget(frame);
    return frame;
}

} // namespace

// Each member can be replaced or left empty on its own, because the page tests a member before
// calling it.
PrinterToolsScreen::Platform PrinterToolsScreen::systemPlatform() {
    Platform p;
    p.canListPrinters = [] { return true; }; // Qt print support lists the system's printers
    p.installedPrinters = [] { return QPrinterInfo::availablePrinterNames(); };
    p.pickPrinter = [](QWidget* parent, const QString& title, Platform::Picked picked) {
        const QList<QPrinterInfo> printers = QPrinterInfo::availablePrinters();
        QStringList labels;
        // The labels are built in the same order as the printers, so an index in one list is valid
        // in the other. A printer without a description is listed by its queue name.
        for (const QPrinterInfo& info : printers) {
            labels << (info.description().isEmpty() ? info.printerName() : info.description());
        }
        auto* dialog = new QInputDialog(parent);
        dialog->setObjectName(QStringLiteral("printerPickDialog"));
        dialog->setWindowTitle(title);
        dialog->setLabelText(title);
        dialog->setComboBoxItems(labels);
        dialog->setComboBoxEditable(false);
        // The lists and the callback are captured by value because the answer may come after this
        // function has returned. Text that matches no label gives -1 and reports nothing, as a
        // cancelled dialog does.
        WindowModal::ask(dialog, [dialog, printers, labels, picked = std::move(picked)] {
            const int i = labels.indexOf(dialog->textValue());
            if (i < 0) {
                return;
            }
            // The queue name is the printer's address on this system.
            picked(PickedPrinter{printers[i].printerName(), labels[i]});
        });
    };
    p.openSystemPrinterSettings = [] {
#ifdef Q_OS_WIN
        return QDesktopServices::openUrl(QUrl(QStringLiteral("ms-settings:printers")));
#else
        // findExecutable gives an empty string when the tool is not on the path, and the && then
        // skips the launch and returns false. True means only that the tool was started; it runs
        // on its own afterwards.
        const QString tool = QStandardPaths::findExecutable(QStringLiteral("system-config-printer"));
        return !tool.isEmpty() && QProcess::startDetached(tool, {});
#endif
    };
    p.previewPdf = [](QWidget* parent, const QByteArray& pdf, const QString& title) {
        ReportPdfPreviewDialog::preview(parent, pdf, QStringLiteral("test.pdf"), title);
    };
    return p;
}

PrinterToolsScreen::PrinterToolsScreen(HeldStoreSettings& settings, QWidget* parent)
    : PrinterToolsScreen(settings, systemPlatform(), parent) {}

// The widgets are built first and filled last. The settings object is held by reference and must
// outlive the page.
PrinterToolsScreen::PrinterToolsScreen(HeldStoreSettings& settings, Platform platform, QWidget* parent)
    : QDialog(parent), _settings(settings), _platform(std::move(platform)) {
    setObjectName(QStringLiteral("printerToolsScreen"));
    setWindowTitle(AppLocalizationsHome::printerToolsTitle());
    setLayoutDirection(AppLocalizations::isEnglish() ? Qt::LeftToRight : Qt::RightToLeft);
    auto* outer = new QVBoxLayout(this);
    // The page's own title: the window may have no title bar of its own.
    auto* title = new QLabel(AppLocalizationsHome::printerToolsTitle());
    title->setObjectName(QStringLiteral("printerToolsTitle"));
    title->setStyleSheet(QStringLiteral("font-weight: 900; font-size: 18px;"));
    outer->addWidget(title);
    auto* scroll = new QScrollArea;
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto* host = new QWidget;
    auto* list = new QVBoxLayout(host);
    list->setContentsMargins(16, 16, 16, 16);
    list->setSpacing(12);

    card(list, QStringLiteral("ℹ  ") + H::printerScreenIntro(), QString());

    QFrame* preferred = card(list, H::printerPreferredSectionTitle(), QString());
    // card() always installs a QVBoxLayout, so this cast succeeds. The box type is needed for the
    // addWidget calls below that pass a stretch and an alignment.
    auto* pl = qobject_cast<QVBoxLayout*>(preferred->layout());
    _status = new QLabel;
    _status->setObjectName(QStringLiteral("printerStatus"));
    _status->setWordWrap(true);
    pl->addWidget(_status);
    _choose = new QPushButton(H::printerChooseAndSave());
    _choose->setObjectName(QStringLiteral("choosePrinterButton"));
    connect(_choose, &QPushButton::clicked, this, &PrinterToolsScreen::chooseAndSave);
    pl->addWidget(_choose, 0, Qt::AlignLeading);
    _clear = new QPushButton(H::printerClearPreference());
    _clear->setObjectName(QStringLiteral("clearPrinterButton"));
    connect(_clear, &QPushButton::clicked, this, &PrinterToolsScreen::clearPreference);
    pl->addWidget(_clear, 0, Qt::AlignLeading);
    _unavailable = new QLabel(BidiText::paragraphs(H::printerListUnavailableBody()));
    _unavailable->setObjectName(QStringLiteral("printerListUnavailable"));
    _unavailable->setWordWrap(true);
    pl->addWidget(_unavailable);

    QFrame* paper = card(list, H::printerInvoicePaperSectionTitle(), H::printerInvoicePaperSectionBody());
    _paper = new QComboBox;
    _paper->setObjectName(QStringLiteral("invoicePaperDropdown"));
    _paper->setAccessibleName(H::printerInvoicePaperSectionTitle());
    // Each row carries its format as an int. The handler below casts it back and refresh() finds
    // the row by it, so neither depends on the order of the rows.
    for (InvoicePaperFormat f : InvoicePaperFormatCodec::all()) {
        _paper->addItem(BidiText::latinRuns(H::invoicePaperFormatLabel(InvoicePaperFormatCodec::storedCode(f))), int(f));
    }
    // activated fires only when the user picks a row, not when refresh() calls setCurrentIndex.
    // With currentIndexChanged, showing a stored value would itself count as a choice and write to
    // the settings.
    connect(_paper, &QComboBox::activated, this,
            [this](int i) { choosePaper(static_cast<InvoicePaperFormat>(_paper->itemData(i).toInt())); });
    paper->layout()->addWidget(_paper);

    QFrame* test = card(list, H::printerTestPageSectionTitle(), H::printerTestPageSectionBody());
    auto* print = new QPushButton(H::printButton());
    print->setObjectName(QStringLiteral("printTestButton"));
    connect(print, &QPushButton::clicked, this, &PrinterToolsScreen::printTest);
    test->layout()->addWidget(print);

    QFrame* system = card(list, H::printerSystemSettingsSectionTitle(), H::printerSystemSettingsSectionBody());
    auto* open = new QPushButton(H::printerOpenSystemSettings());
    open->setObjectName(QStringLiteral("openPrinterSettingsButton"));
    connect(open, &QPushButton::clicked, this, &PrinterToolsScreen::openSystemPrinterSettings);
    system->layout()->addWidget(open);

    // Takes up the spare height so that the cards stay together at the top of a tall window.
    list->addStretch();
    scroll->setWidget(host);
    outer->addWidget(scroll, 1);
    // Closing stays in reach below the scrolling cards, whatever the window.
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    auto* close = new QPushButton(AppLocalizations::close());
    close->setObjectName(QStringLiteral("printerToolsClose"));
    // Push buttons inside a QDialog are auto-default unless told otherwise; turning it off keeps
    // the Enter key from choosing Close as the dialog's default button.
    close->setAutoDefault(false);
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
    buttons->addWidget(close);
    outer->addLayout(buttons);
    DialogFit::fit(this, QSize(640, 760));
    // Must come after every widget is created, because refresh() uses the labels, buttons and
    // combo box without null checks.
    bootstrap();
}

// Either field is enough, and blanks count as empty: a URL of two spaces with no name gives false,
// while a name alone gives true.
bool PrinterToolsScreen::hasStoredPreference(const StoreUiPreferences& p) {
    return !p.preferredPrinterUrl().trimmed().isEmpty() || !p.preferredPrinterName().trimmed().isEmpty();
}

// The only place that asks whether printers can be listed; the answer is kept for the life of the
// page, and reload() does not ask again. A missing callable counts as no.
void PrinterToolsScreen::bootstrap() {
    _prefs = _settings.preferences();
    _canList = _platform.canListPrinters && _platform.canListPrinters();
    refresh();
}

void PrinterToolsScreen::reload() {
    _prefs = _settings.preferences();
    refresh();
}

QString PrinterToolsScreen::statusText() const {
    // The words as shown, without the direction marks.
    QString text = _status->text();
    text.remove(BidiText::kLeftToRightMark).remove(BidiText::kRightToLeftMark);
    return text;
}
bool PrinterToolsScreen::clearEnabled() const { return _clear->isEnabled(); }

// Redraws everything that depends on _prefs and _canList, and writes nothing. Callers must update
// _prefs beforehand.
void PrinterToolsScreen::refresh() {
    if (hasStoredPreference(_prefs)) {
        const QString name = _prefs.preferredPrinterName().trimmed();
        // The name is shown when there is one, otherwise the URL; hasStoredPreference has already
        // made sure that one of them is not blank.
        _status->setText(BidiText::paragraphs(
            H::printerPreferredCurrent(name.isEmpty() ? _prefs.preferredPrinterUrl().trimmed() : name)));
    } else {
        _status->setText(BidiText::paragraphs(H::printerPreferredNone()));
    }
    // The status and both buttons appear together, and the explanation takes their place when
    // listing is not possible. The paper, test page and system cards stay usable either way.
    _status->setVisible(_canList);
    _choose->setVisible(_canList);
    _clear->setVisible(_canList);
    _clear->setEnabled(hasStoredPreference(_prefs));
    _unavailable->setVisible(!_canList);
    _paper->setCurrentIndex(_paper->findData(int(_prefs.invoicePaperFormat())));
}

// Keeps the plain message for lastNotice(), while the snack bar gets the version prepared for text
// direction.
void PrinterToolsScreen::showNotice(const QString& message) {
    _lastNotice = message;
    SnackBar::show(this, BidiText::paragraphs(message));
}

void PrinterToolsScreen::chooseAndSave() {
    // A missing installedPrinters skips this check and goes on to the picker; only a list that is
    // really empty stops here with a notice.
    if (_platform.installedPrinters && _platform.installedPrinters().isEmpty()) {
        showNotice(H::printerNoPrinterInstalled());
        return;
    }
    if (!_platform.pickPrinter) {
        return;
    }
    // The picker may answer after the page has been destroyed. The QPointer is then null and the
    // late choice is dropped instead of reaching a deleted object.
    QPointer<PrinterToolsScreen> self(this);
    _platform.pickPrinter(this, H::printerChooseAndSave(), [self](const PickedPrinter& picked) {
        if (self) {
            self->savePreferredPrinter(picked);
        }
    });
}

void PrinterToolsScreen::savePreferredPrinter(const PickedPrinter& picked) {
    try {
        // The new record is derived from the one handed to the function, not from _prefs, so the
        // page's copy is not written over other preferences. Only the two named fields change.
        _settings.patchPreferences([&](const StoreUiPreferences& p) {
            return p.copyWith({.preferredPrinterUrl = picked.url, .preferredPrinterName = picked.name});
        });
    } catch (const ServiceException& e) {
        showNotice(UserErrorText::of(e));
        // Leaving before reload() keeps the page on its previous copy, and the success notice is
        // not shown.
        return;
    }
    reload();
    showNotice(H::printerPreferenceSavedOk());
}

void PrinterToolsScreen::clearPreference() {
    try {
        _settings.patchPreferences([](const StoreUiPreferences& p) {
            // An empty QString is still a present value, so copyWith replaces the field with it.
            // Leaving the member out would keep the old printer.
            return p.copyWith({.preferredPrinterUrl = QString(), .preferredPrinterName = QString()});
        });
    } catch (const ServiceException& e) {
        showNotice(UserErrorText::of(e));
        return;
    }
    reload();
    showNotice(H::printerPreferenceClearedOk());
}

// Reloads after a failure too, unlike the printer handlers: the combo box already shows the row
// the user picked, and only refresh() puts it back to the paper in the settings. Success gives no
// notice.
void PrinterToolsScreen::choosePaper(InvoicePaperFormat format) {
    try {
        _settings.patchPreferences(
            [format](const StoreUiPreferences& p) { return p.copyWith({.invoicePaperFormat = format}); });
    } catch (const ServiceException& e) {
        showNotice(UserErrorText::of(e));
    }
    reload();
}

// Goes to the preview and not straight to a printer, so the preferred printer plays no part here.
// The page is built anew on each call.
void PrinterToolsScreen::printTest() {
    const QByteArray pdf = PrinterTestPage::buildForCurrentLanguage();
    if (_platform.previewPdf) {
        _platform.previewPdf(this, pdf, H::printerTestPageSectionTitle());
    }
}

void PrinterToolsScreen::openSystemPrinterSettings() {
    // A missing callable and one that returns false end in the same notice; success shows nothing.
    if (!_platform.openSystemPrinterSettings || !_platform.openSystemPrinterSettings()) {
        showNotice(H::printerOpenSettingsFailed());
    }
}
