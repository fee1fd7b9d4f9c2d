// The desk tools of the home's footer: calendar, clock, converter,
// calculator and quick notes; and the reminder timer's link to the store
// settings and the alert sound.
#include "home/ui/home_screen.h"

#include "desk/calendar_appointment_reminders.h"
#include "desk/local_notifications_service.h"
#include "desk/quick_notes_board.h"
#include "desk/ui/calculator_dialog.h"
#include "desk/ui/calendar_appointments_dialog.h"
#include "desk/ui/currency_converter_dialog.h"
#include "desk/ui/live_clock_dialog.h"
#include "desk/ui/quick_notes_dialog.h"
#include "home/home_desk_tool_inputs.h"
#include "home/ui/home_dashboard.h"
#include "home/ui/home_module_openers.h"
#include "l10n/app_localizations.h"
#include "settings/held_store_settings.h"
#include "storage/user_error_text.h"
#include "core/domain_context.h"

#include <QApplication>
#include <QPointer>

namespace {

// The home keeps at most 12,000 characters of notes. A longer board is
// written again within that limit (its oldest unpinned notes left out), so
// what is stored always reads back as a board, never as a cut JSON text.
constexpr int kHomeNotesLimit = 12000;

} // namespace

void HomeScreen::installDeskToolOpeners() {
    // A reminder pass reads the alert and sound choices and the language
    // from the store settings each time; the alert sound is the desktop's.
    // The reminders outlive this screen: once the settings are gone they
    // read the defaults.
    const std::weak_ptr<HeldStoreSettings> settings = _service.context().storeSettingsHandle();
    CalendarAppointmentReminders::instance().setPreferencesSource([settings]() {
        const std::shared_ptr<HeldStoreSettings> held = settings.lock();
        const StoreUiPreferences p = held ? held->preferences() : StoreUiPreferences();
        CalendarAppointmentReminders::Preferences out;
        out.notifyCalendarAppointments = p.notifyCalendarAppointments();
        out.enableSounds = p.enableSounds();
        out.languageCode = p.languageCode();
        return out;
    });
    CalendarAppointmentReminders::instance().setSoundPlayer([]() { QApplication::beep(); });
    // Without a desktop notification service the reminder shows in the window.
    connect(&LocalNotificationsService::instance(), &LocalNotificationsService::inAppNotice, this,
            [this](const QString& title, const QString& body) {
                _showNotice(AppLocalizations::deskReminderShownInApp(title, body));
            });

    _dashboard->openers().set(QStringLiteral("desk"), [this](const HomeModuleOpeners::Request& request) {
        const QString& key = request.shortcut;
        QPointer<HomeScreen> self(this);
        if (key == QLatin1String("calendar")) {
            CalendarAppointmentsDialog::showCalendarAppointmentsDialog(this);
        } else if (key == QLatin1String("clock")) {
            LiveClockDialog::showLiveClockDialog(this);
        } else if (key == QLatin1String("converter")) {
            const StoreSettingsBundle bundle = _service.context().storeSettings().bundle();
            CurrencyConverterDialog::showCurrencyConverterDialog(this, HomeDeskToolInputs::converterCurrencyCode(bundle.baseCurrencyCode));
        } else if (key == QLatin1String("calculator")) {
            const StoreSettingsBundle bundle = _service.context().storeSettings().bundle();
            CalculatorDialog::showSimpleCalculatorDialog(this, bundle.taxPercent);
        } else if (key == QLatin1String("notes")) {
            const QString stored = _service.context().storeSettings().preferences().quickScratchpadNotes();
            QuickNotesDialog::showSmartQuickNotesDialog(this, stored, [self](const QString& board) {
                if (self) {
                    self->_keepQuickNotes(board);
                }
            });
        }
    });
}

void HomeScreen::_keepQuickNotes(const QString& board) {
    QPointer<HomeScreen> self(this);
    QString text = board;
    if (text.size() > kHomeNotesLimit) {
        text = QuickNotesBoard::decode(text).encode(kHomeNotesLimit);
    }
    try {
        _service.context().storeSettings().patchPreferences(
            [&text](const StoreUiPreferences& p) { return p.copyWith({.quickScratchpadNotes = text}); });
    } catch (const std::exception& e) {
        // The notes are not kept: say so, never "saved".
        if (self) {
            _showError(UserErrorText::of(e));
        }
        return;
    }
    if (self) {
        _showSuccess(AppLocalizations::homeQuickNotesSaved());
    }
}
