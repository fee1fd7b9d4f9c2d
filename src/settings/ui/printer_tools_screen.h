#pragma once

#include "settings/store_ui_preferences.h"

#include <QDialog>
#include <QString>
#include <functional>
#include <optional>

class HeldStoreSettings;

class QComboBox;
class QLabel;
class QPushButton;

// The printer page: the preferred printer for direct printing, the paper of
// printed invoices, a test page and the system's printer settings. Every
// change is written to the settings file first and then read back, so the
// page always shows what is stored.
class PrinterToolsScreen : public QDialog {
    Q_OBJECT
public:
    struct PickedPrinter {
        QString url;
        QString name;
    };
    // What the page asks of the platform's print service.
    struct Platform {
        std::function<bool()> canListPrinters;
        // Names of the installed printers.
        std::function<QStringList()> installedPrinters;
        // The printer picker: hands the chosen printer on, or never calls
        // `picked` when cancelled; it need not answer before it returns.
        using Picked = std::function<void(const PickedPrinter&)>;
        std::function<void(QWidget* parent, const QString& title, Picked picked)> pickPrinter;
        // Opens the system's printer settings; false when it could not.
        std::function<bool()> openSystemPrinterSettings;
        // Shows the test page PDF with printing and saving.
        std::function<void(QWidget* parent, const QByteArray& pdf, const QString& title)> previewPdf;
    };
    // Qt print support (QPrinterInfo, QPrintDialog) and the desktop services.
    static Platform systemPlatform();

    // The choices are read from and written through the program's held
    // settings, so every reader hears of a change.
    explicit PrinterToolsScreen(HeldStoreSettings& settings, QWidget* parent = nullptr);
    PrinterToolsScreen(HeldStoreSettings& settings, Platform platform, QWidget* parent);

    const StoreUiPreferences& preferences() const { return _prefs; }
    QString statusText() const;
    bool clearEnabled() const;
    QString lastNotice() const { return _lastNotice; }

    void chooseAndSave();
    void savePreferredPrinter(const PickedPrinter& picked);
    void clearPreference();
    void choosePaper(InvoicePaperFormat format);
    void printTest();
    void openSystemPrinterSettings();

    static bool hasStoredPreference(const StoreUiPreferences& prefs);

private:
    void bootstrap();
    void reload();
    void refresh();
    void showNotice(const QString& message);

    HeldStoreSettings& _settings;
    Platform _platform;
    StoreUiPreferences _prefs;
    bool _canList = false;
    QString _lastNotice;
    QLabel* _status = nullptr;
    QLabel* _unavailable = nullptr;
    QPushButton* _choose = nullptr;
    QPushButton* _clear = nullptr;
    QComboBox* _paper = nullptr;
};
