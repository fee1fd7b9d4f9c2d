#pragma once

#include "partners/ui/customer_report_period_dialog.h"

#include <QByteArray>
#include <QString>
#include <functional>
#include <optional>

class QWidget;

// The run every customer report action shares: ask for the period (or the
// one day, as a period of that day), read the report's rows, build the
// document, preview it, and when the preview is left with "Back to date"
// ask again from the dialog's first values. Each step goes on only while
// the screen that started it is still shown. A failed reading shows the
// report-loading message, a failed build "Could not build PDF: …"; nothing
// is previewed after either.
class CustomerReportRun {
public:
    using Period = CustomerReportPeriodDialog::Period;
    // Asks for the period; none when the user cancels.
    std::function<std::optional<Period>(QWidget* host)> ask;
    // Reads the rows for the period and hands back the step that builds the
    // document from them.
    std::function<std::function<QByteArray()>(const Period& period)> read;
    QString fileName;
    QString title;
    bool backToDate = true;
    // Where failures are told; a snack bar over the host when unset.
    std::function<void(const QString& message)> failure;

    // How many previews this run opened (tests).
    int previews() const { return _previews; }
    void run(QWidget* host);

private:
    int _previews = 0;
};
