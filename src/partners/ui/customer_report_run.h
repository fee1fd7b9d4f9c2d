#pragma once

#include "partners/ui/customer_report_period_dialog.h"

#include <QByteArray>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

class QWidget;

// The run every customer report action shares: ask for the period (or the
// one day, as a period of that day), read the report's rows, build the
// document, preview it, and when the preview is left with "Back to date"
// ask again from the dialog's first values. Each dialog opens over the
// screen without a loop of its own, so run() returns with the first one
// open; each step goes on only while the screen that started it is still
// shown. A failed reading shows the
// report-loading message, a failed build "Could not build PDF: …"; nothing
// is previewed after either.
class CustomerReportRun {
public:
    using Period = CustomerReportPeriodDialog::Period;
    // Asks for the period and returns; `asked` gets it once confirmed
    // (nothing when the user cancels).
    std::function<void(QWidget* host, std::function<void(const Period&)> asked)> ask;
    // Reads the rows for the period and hands back the step that builds the
    // document from them.
    std::function<std::function<QByteArray()>(const Period& period)> read;
    QString fileName;
    QString title;
    bool backToDate = true;
    // Where failures are told; a snack bar over the host when unset.
    std::function<void(const QString& message)> failure;

    // How many previews this run (and its copies) opened (tests).
    int previews() const { return *_previews; }
    void run(QWidget* host);

private:
    static void askFrom(std::shared_ptr<const CustomerReportRun> run, QWidget* host);
    static void show(std::shared_ptr<const CustomerReportRun> run, QWidget* host, const Period& period);

    std::shared_ptr<int> _previews = std::make_shared<int>(0);
};
