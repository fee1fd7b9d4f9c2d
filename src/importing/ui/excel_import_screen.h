#pragma once

#include "importing/excel_import_kind.h"
#include "importing/excel_import_result.h"
#include "importing/excel_import_run.h"

#include <QDialog>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

class AccountingService;
class ExcelImportService;
class QButtonGroup;
class QFrame;
class QLabel;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QScrollArea;
class QVBoxLayout;
class ProgressRing;

// The page where the user picks what to import, saves the matching
// template, chooses a filled workbook and runs the import, then reads the
// outcome. The file is read on a worker thread; the rows are written in
// short slices between events, with a progress bar and a stop button that
// keeps what was written.
class ExcelImportScreen : public QDialog {
    Q_OBJECT
public:
    ExcelImportScreen(AccountingService& service, ExcelImportKind initialKind = ExcelImportKind::Products,
                      QWidget* parent = nullptr);
    ~ExcelImportScreen() override;

    ExcelImportKind kind() const { return _kind; }
    std::optional<QString> chosenPath() const { return _path; }
    bool busy() const { return _busy; }
    const std::optional<ExcelImportResult>& lastResult() const { return _lastResult; }

    void chooseKind(ExcelImportKind kind);
    void chooseFile(const QString& path);
    void runImport();
    void stopImport();
    void downloadTemplate();
    void pickFile();
    void saveTemplateTo(const QString& path);

    // Replace the system file dialogs (tests): they hand the chosen path
    // to `chosen`, or never call it when cancelled; they need not call it
    // before they return.
    using FileChosen = std::function<void(const QString& path)>;
    void setOpenFileChooser(std::function<void(FileChosen chosen)> chooser) { _openChooser = std::move(chooser); }
    void setSaveFileChooser(std::function<void(const QString& suggestedName, FileChosen chosen)> chooser) {
        _saveChooser = std::move(chooser);
    }
    // How long one slice of writing (one committed group) may take before
    // the window gets the events again.
    void setSliceBudgetMs(int ms) { _sliceBudgetMs = ms; }

    QPushButton* runButton() const { return _runButton; }
    QPushButton* pickButton() const { return _pickButton; }
    QPushButton* templateButton() const { return _templateButton; }
    QPushButton* stopButton() const { return _stopButton; }
    QFrame* resultCard() const { return _resultCard; }
    // Where an interrupted import of the chosen file had stopped, while the
    // run that goes on from there is shown; empty otherwise.
    QString resumeNote() const;
    QFrame* permissionNotice() const { return _noPermission; }
    QProgressBar* progressBar() const { return _progress; }

signals:
    void importFinished();

private:
    void buildUi();
    void refresh();
    void showResult();
    void clearResult();
    void startWriting(std::unique_ptr<ExcelImportRun> run);
    void writeSlice();
    void finishRun(bool stopped);
    void failRun(const QString& message);
    bool canImport() const;
    ExcelImportService& importer();

    AccountingService& _service;
    std::unique_ptr<ExcelImportService> _importer;
    ExcelImportKind _kind;
    std::optional<QString> _path;
    bool _busy = false;
    bool _stopRequested = false;
    bool _closed = false;
    std::optional<ExcelImportResult> _lastResult;
    std::unique_ptr<ExcelImportRun> _run;
    int _sliceBudgetMs = 150;
    std::function<void(FileChosen)> _openChooser;
    std::function<void(const QString&, FileChosen)> _saveChooser;

    QScrollArea* _scroll = nullptr;
    QFrame* _noPermission = nullptr;
    QButtonGroup* _kindGroup = nullptr;
    QLabel* _columnsLine = nullptr;
    QLabel* _pathLabel = nullptr;
    QPushButton* _templateButton = nullptr;
    QPushButton* _pickButton = nullptr;
    QPushButton* _runButton = nullptr;
    QPushButton* _stopButton = nullptr;
    ProgressRing* _ring = nullptr;
    QProgressBar* _progress = nullptr;
    QLabel* _progressLabel = nullptr;
    QLabel* _resumeLabel = nullptr;
    QFrame* _resultCard = nullptr;
    QVBoxLayout* _resultLayout = nullptr;
};

// Opens the import page over the parent's window and returns at once.
void showExcelImportScreen(AccountingService& service, QWidget* parent,
                           ExcelImportKind initialKind = ExcelImportKind::Products);
