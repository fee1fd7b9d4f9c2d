#pragma once

#include "printing/pdf_block.h"
#include "printing/pdf_font.h"
#include "printing/partner_voucher_pdf_input.h"
#include "printing/pdf_text_style.h"
#include "printing/receivables_pdf_row.h"
#include "printing/report_row.h"
#include "printing/report_totals_line.h"

#include <QByteArray>
#include <QColor>
#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

// Colours of a report table: grid, header fill and text, row stripe.
struct PdfTableColors {
    QColor border = QColor(0xCB, 0xD5, 0xE1);
    QColor headerBackground = QColor(0x1E, 0x3A, 0x8A);
    QColor headerText = QColor(0xFF, 0xFF, 0xFF);
    QColor rowStripe = QColor(0xF1, 0xF5, 0xF9);
};

// The PDF and spreadsheet toolkit shared by every printed document: the
// text clean-up every PDF text goes through, the fonts PDFs embed, header
// dates, the printed-at stamp and period line, the report table and the
// tabular and structured report documents, the receipt-style totals and the
// roll invoice lines, suggested file names, and the spreadsheet export.
// Static operations only; nothing is kept between calls except the
// registration of a font file already seen.
class ReportExportHelper {
public:
    // --- Text ----------------------------------------------------------
    // Drops the soft hyphen, U+200B..U+200F, U+202A..U+202E, U+2060,
    // U+2066..U+2069 and the byte-order mark; surrogate pairs stay whole.
    static QString stripPdfInvisibleChars(const QString& text);
    // Dashes and the minus sign to "-", no-break space to a space, "/" to
    // "-", "(" to " - ", ")" removed, then runs of spaces to one space.
    static QString normalizePdfSymbols(const QString& text);
    // Arabic-Indic and extended Arabic-Indic digits to 0-9, and the Arabic
    // decimal, thousands and percent signs of a number to ".", "," and "%".
    static QString normalizePdfWesternDigits(const QString& text);
    // The three above in that order: what every PDF text goes through.
    static QString pdfText(const QString& text);

    // "yyyy-MM-dd", "HH:mm:ss" and "dd-MM-yyyy", through pdfText.
    static QString pdfFormatHeaderDate(const QDateTime& moment);
    static QString pdfFormatHeaderTime(const QDateTime& moment);
    static QString pdfFormatCalendarDate(const QDateTime& moment);
    // "Period: from - to" or "للفترة من from الى to".
    static QString pdfPeriodRangeLine(bool english, const QDateTime& from, const QDateTime& to);
    // The two lines of the printed-at stamp, through pdfText.
    static QStringList printedAtStampLines(bool english, const QDateTime& moment);
    // Those lines at 10.5 pt, line height 1.2, at the reading start.
    static PdfBlockPtr buildPdfPrintedAtStamp(bool english, const PdfFont& font, const QDateTime& moment);

    // --- Fonts ---------------------------------------------------------
    // The export fonts: the system Arial when its file is found in the
    // Windows fonts folder, else the bundled Noto Sans Arabic (then the
    // Tajawal faces). Throw ServiceException "PDF font asset missing: …"
    // when nothing loads.
    static PdfFont pdfExportFontRegular();
    static PdfFont pdfExportFontBold();
    // Always the bundled Noto Sans Arabic, never the system font.
    static PdfFont pdfArabicBundledFontRegular();
    static PdfFont pdfArabicBundledFontBold();
    static PdfFontPair pdfFontsBundledNoto();
    // The export pair, regular loaded first.
    static PdfFontPair pdfExportFonts();

    // The Windows fonts folder: WINDIR + "\Fonts", else C:\Windows\Fonts.
    static QString systemFontsFolder();
    // Arial from the system fonts folder, or none.
    static std::optional<PdfFont> tryLoadSystemArial(bool bold);
    // Where bundled font files are looked for, in order: the program's
    // resources, then "assets/fonts" beside the program and two levels up.
    static QStringList bundledFontRoots();
    // The named bundled font, else the Tajawal face of the same weight.
    static PdfFont loadBundledPdfFontAsset(const QString& fileName,
                                           const QStringList& roots = bundledFontRoots());
    // Registers a font file's bytes (once per distinct content); empty when
    // the bytes are not a usable font.
    static QString registerFontBytes(const QByteArray& bytes);

    // A text style in the font, with the bundled Latin face behind it.
    static PdfTextStyle style(const PdfFont& font, double sizePt, bool bold = false,
                              const QColor& color = QColor(0, 0, 0), double lineHeight = 1.0);

    // --- Tables and documents -----------------------------------------
    using TableColors = PdfTableColors;
    // The report table as one block per row (header first), so a page
    // break falls between rows. Right to left reverses the headers, every
    // row and every summary row, so the caller's first column prints at the
    // right edge. Each column is as wide as its values need (PdfTable), the
    // same on every page of the table. The `listColumns` (counted in the
    // caller's order) hold one "name: figure" entry a line; a figure is
    // never parted from its name.
    static QList<PdfBlockPtr> buildPdfDataTable(const PdfFont& bold, const QList<QStringList>& rows,
                                                const PdfFont& regular, const QStringList& headers, bool rtl,
                                                const PdfTableColors& colors = PdfTableColors(),
                                                const QList<QStringList>& summaryRows = {},
                                                const QList<int>& listColumns = {});
    // The same table cut into parts of `rowsPerPart` rows, each with its own
    // header row (at least one part, headers only when there are no rows);
    // every part has the same column widths.
    static QList<QList<PdfBlockPtr>> buildPdfDataTableParts(const PdfFont& bold, const QList<QStringList>& rows,
                                                            const PdfFont& regular, const QStringList& headers,
                                                            bool rtl, int rowsPerPart,
                                                            const PdfTableColors& colors = PdfTableColors());
    // One table cell: the text through pdfText at the reading start.
    static PdfBlockPtr pdfDirCell(const QString& text, const PdfFont& bold, const PdfFont& regular, bool rtl,
                                  bool header = false, const QColor& textColor = QColor(0, 0, 0));

    // The tabular report: A4, header block (accent bar, store name and
    // lines, title, subtitle) and one table; the empty message (or "لا
    // توجد بيانات" / "No data") when there are no rows.
    static QByteArray buildPdfBytes(const std::optional<QString>& emptyMessage, const ReportCellFormatter& cell,
                                    const QStringList& storeInfoLines, const QString& storeName,
                                    const QList<ReportRow>& rows, bool rtl, const QString& title,
                                    const QString& subtitle = {}, const QList<QStringList>& summaryRows = {},
                                    const QList<int>& listColumns = {});
    // A report of several tables under one title: each section its heading,
    // then its own table (its header from its first row's keys) or the
    // empty message, so sections of different columns never share a header.
    struct PdfSection {
        QString title;
        QList<ReportRow> rows;
    };
    static QByteArray buildSectionedPdfBytes(const QString& emptyMessage, const ReportCellFormatter& cell,
                                             const QList<PdfSection>& sections, bool rtl, const QString& title,
                                             const QString& subtitle = {});
    // The structured report: bar, title, information lines and a table of
    // texts.
    // The line of an information block that stands for a separator: the
    // document draws it as a rule, never as characters.
    static QString infoSeparatorLine() { return QString(24, QChar(0x2500)); }
    static QByteArray buildStructuredPdfBytes(const QString& emptyMessage, const QStringList& headers,
                                              const QStringList& infoLines, const QList<QStringList>& rows,
                                              bool rtl, const QString& title);

    // The document with two boxes (cash movements, transfer notes): A4,
    // a 4 pt accent rule, the store name (20 pt) with the subtitle lines
    // when a name is given, the title (22 pt) over a 2.5 pt rule, the two
    // boxes side by side on light grey (the first at the reading start),
    // the table of equal columns, the totals in a 260 pt block when there
    // are rows, and the footer in small grey type.
    static QByteArray buildCashMovementReportPdfBytes(const QList<QStringList>& rows, const QString& footer,
                                                      const QStringList& headers, const QString& firstBox,
                                                      const QString& secondBox, const QStringList& subtitleLines,
                                                      const QString& storeName, bool rtl,
                                                      const QList<ReportTotalsLine>& totals, const QString& title,
                                                      const QString& emptyMessage = QStringLiteral("لا توجد بيانات"));

    // The till-receipt totals: a rule, then label and value lines, exactly
    // `width` points wide at the left of its space.
    static PdfBlockPtr buildPdfReceiptStyleTotals(const PdfFont& bold, const PdfFont& regular,
                                                  const QList<ReportTotalsLine>& lines, bool rtl,
                                                  double width = 232);
    // The lines of an invoice on a roll: name, then "qty × price" with the
    // line total at the other end, and a separator after each.
    static PdfBlockPtr buildPdfThermalInvoiceLines(const PdfFont& bold, const PdfFont& regular,
                                                   const QList<ThermalInvoiceLine>& lines, bool rtl);

    // --- Partner documents (bundled Noto fonts, A4, 36/40 pt margins) ---
    // The one-page receipt, payment or opening-balance voucher.
    static QByteArray buildOpeningBalanceVoucherPdfBytes(const PartnerVoucherPdfInput& voucher);
    // The customers who owe the store with their balance split, a totals
    // row, and the period line when both days are given. Current balances
    // carry the day they were read instead ("As of dd-MM-yyyy").
    static QByteArray buildCustomerReceivablesDebtsPdfBytes(bool english, const ReportCellFormatter& cell,
                                                            const QList<ReceivablesPdfRow>& rows,
                                                            const std::optional<QDate>& periodFrom = std::nullopt,
                                                            const std::optional<QDate>& periodTo = std::nullopt,
                                                            const QString& subtitleLine = {},
                                                            const std::optional<QDate>& asOf = std::nullopt);
    // Lines of five texts in the English column order (number, name,
    // credit, amount due, balance) and the totals line in the same order.
    // With `asOf` the period line gives way to "As of dd-MM-yyyy" (the
    // figures are the balances of that day, not of a period).
    static QByteArray buildCustomersOpeningCashBalancesPdfBytes(const QList<QStringList>& lines,
                                                                const QString& noDataArabic,
                                                                const QString& noDataEnglish, bool english,
                                                                const QDate& periodFrom, const QDate& periodTo,
                                                                const QStringList& totalsLine,
                                                                const std::optional<QDate>& asOf = std::nullopt);
    // "As of dd-MM-yyyy" / "كما في dd-MM-yyyy", through pdfText.
    static QString pdfAsOfLine(bool english, const QDate& day);
    // One customer's payments of a period: rows of five texts already in
    // the language's column order (English: number, date, voucher,
    // description, amount; Arabic the reverse) and their total in red on a
    // last row; without rows a sentence instead of the table. The table
    // runs on over as many pages as it needs.
    static QByteArray buildCustomerSettlementMovementPdfBytes(const QString& customerLabel,
                                                              const QList<QStringList>& rows, bool english,
                                                              const std::function<QString(double)>& amount,
                                                              const QDate& periodFrom, const QDate& periodTo,
                                                              double total);
    // A money amount read from a number or a numeric text; 0 otherwise.
    static double amountOf(const QVariant& value);

    // --- Files ---------------------------------------------------------
    // Cleaned title, "_", "yyyyMMdd_HHmmss" of `now` and ".pdf".
    static QString pdfSuggestedFileName(const QString& title, const QString& fallback,
                                        const QDateTime& now = QDateTime::currentDateTime());
    // "<base>_yyyyMMdd_HHmmss.pdf", the base unchanged.
    static QString exportPdfFileName(const QString& baseName, const QDateTime& now = QDateTime::currentDateTime());
    static QString excelFileName(const QDateTime& now = QDateTime::currentDateTime());

    // Where saveExportBytes put the file, and whether the chosen place
    // failed so the copy went to the exports folder instead.
    struct SavedFile {
        QString path;
        bool fellBack = false;
        QString failure;
    };
    // Writes to the chosen path (flushed, replacing a file there); when
    // that fails, or no path could be asked for, to the exports folder under
    // the suggested name. Throws ServiceException when that fails too.
    static SavedFile writeExportBytes(const QByteArray& bytes, const std::optional<QString>& chosenPath,
                                      const QString& suggestedName, const QString& extension);

    // The spreadsheet: one sheet "StoreMovement", right to left when asked,
    // the title in A1, a header row of the keys, every cell a text. Throws
    // ServiceException "تعذر إنشاء ملف Excel" when it cannot be encoded.
    static QByteArray buildExcelBytes(const ReportCellFormatter& cell, const QString& title,
                                      const QList<ReportRow>& rows, bool rtl);
    struct ExcelCellStyle {
        bool alignRight = false;
        bool bold = false;
        bool wrap = true;
        bool verticalCenter = true;
        QString fontName = QStringLiteral("Arial");
        double fontSize = 11;
        std::optional<quint32> fillArgb;
    };
    static ExcelCellStyle excelCellStyle(bool rtl, bool header);

    static constexpr double kA4WidthPt = 595.275590551181;
    static constexpr double kA4HeightPt = 841.8897637795275;
};
