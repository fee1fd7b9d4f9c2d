/*
 * Turns an XLSX archive into an XlsxWorkbook in one forward pass over its parts. readFile() and
 * readBytes() open the archive and hand it to readArchive(), which follows the relationships to
 * the workbook part, then loads the shared strings and cell styles before the sheets, since cells
 * refer to both by index. Parts are streamed by readPart(), which gives a parsing lambda an
 * XlsxPartXml and judges afterwards whether the part was cut off or damaged. One ReadBudget is
 * passed by reference through all of it, so the limits hold for the workbook as a whole. Refusals
 * are thrown as ServiceException, and no partial workbook is returned.
 */
#include "importing/xlsx_workbook_reader.h"

#include "foundation/service_exception.h"
#include "importing/importing_messages.h"
#include "importing/xlsx_zip_entry_device.h"

#include <QFile>
#include <QHash>
#include <QSet>
#include <QXmlStreamReader>
#include <zip.h>

#include <cmath>
#include <optional>

namespace {

// What one workbook may take, whatever its archive claims: inflated bytes
// over all parts read, cells with a value, characters of text kept, the rows
// a sheet spans and the nesting of its markup. Real workbooks stay far
// below these; crafted ones are refused before they exhaust memory.
constexpr qint64 kMaxUnpackedBytes = qint64(256) * 1024 * 1024;
constexpr qint64 kMaxCells = 1000000;
constexpr qint64 kMaxTextChars = qint64(32) * 1024 * 1024;
// Far below kMaxRowNumber because rows are stored densely: a single value in row 200000 makes
// sheet.rows 200000 entries long.
constexpr int kMaxRows = 250000;
constexpr int kMaxColumns = 16384;   // column XFD, the last a workbook has
constexpr int kMaxRowNumber = 1048576; // the last row a workbook has
constexpr int kMaxDepth = 64;
// The longest text a cell holds in a spreadsheet program. A longer one is
// kept cut one character past it, so that it still reads as too long.
constexpr int kMaxCellTextChars = 32767;

// Owns the open archive, so it is released on a normal return and when a refusal is thrown.
// Discarding closes it without writing anything back.
struct Archive {
    zip_t* zip = nullptr;
    ~Archive() {
        if (zip) {
            zip_discard(zip);
        }
    }
};

// What is left of each limit, counted down while reading. The fields are signed so that a step
// below zero shows the limit was passed; using a limit up exactly is still accepted.
struct ReadBudget {
    qint64 bytes = kMaxUnpackedBytes;
    qint64 cells = kMaxCells;
    qint64 textChars = kMaxTextChars;
};

using WorkbookLimit = ImportingMessages::WorkbookLimit;
// Passes the limit along with the message in the unit it is shown in: rows and cells as plain
// counts, the sizes divided by 1024 * 1024, so 256 for the unpacked size and 16 for a single text.
[[noreturn]] void refuseTooLarge(WorkbookLimit limit) {
    qint64 value = 0;
    switch (limit) {
    case WorkbookLimit::Rows:
        value = kMaxRows;
        break;
    case WorkbookLimit::Cells:
        value = kMaxCells;
        break;
    case WorkbookLimit::UnpackedSize:
        value = kMaxUnpackedBytes / (1024 * 1024);
        break;
    case WorkbookLimit::Text:
        value = kMaxTextChars / (1024 * 1024);
        break;
    case WorkbookLimit::SingleText:
        value = XlsxZipEntryDevice::kMaxRunBytes / (1024 * 1024);
        break;
    }
    throw ServiceException(ImportingMessages::workbookTooLarge(limit, value));
}
[[noreturn]] void refuseDamaged() { throw ServiceException(ImportingMessages::workbookDamaged()); }

// A text as it is kept: cut past the longest cell text, counted against the
// workbook's text budget.
QString keptText(QString text, ReadBudget& budget) {
    if (text.size() > kMaxCellTextChars + 1) {
        text.truncate(kMaxCellTextChars + 1);
        // truncate() leaves the capacity as it was; without squeeze() a cut text would go on
        // holding its full buffer while the budget counts only the kept characters.
        text.squeeze();
    }
    budget.textChars -= text.size();
    if (budget.textChars < 0) {
        refuseTooLarge(WorkbookLimit::Text);
    }
    return text;
}

// The markup of one part, read token by token with its depth bounded.
class XlsxPartXml {
public:
    explicit XlsxPartXml(QIODevice* device) : _xml(device) {}

    bool atEnd() const { return _xml.atEnd(); }
    QStringView name() const { return _xml.name(); }
    const QXmlStreamReader& reader() const { return _xml; }
    QXmlStreamReader::TokenType next() {
        const auto token = _xml.readNext();
        if (token == QXmlStreamReader::StartElement) {
            // Elements 64 deep are accepted and the 65th level is refused, as damaged rather than
            // as too large.
            if (++_depth > kMaxDepth) {
                refuseDamaged();
            }
        } else if (token == QXmlStreamReader::EndElement) {
            --_depth;
        }
        return token;
    }
    // The text of the element just started, up to its end.
    QString text() {
        QString out = _xml.readElementText();
        // readElementText() consumes the end tag itself, so next() never sees it. Without this
        // step each text read would leave the depth one too high, and a part with many texts would
        // soon hit kMaxDepth.
        --_depth;
        return out;
    }

private:
    QXmlStreamReader _xml;
    int _depth = 0;
};

// Looks a part up by name without regard to case. Leading slashes are dropped because part names
// may be written from the package root while ZIP entries are stored without one.
std::optional<zip_uint64_t> entryIndex(zip_t* zip, QString name) {
    while (name.startsWith(QLatin1Char('/'))) {
        name.remove(0, 1);
    }
    const QByteArray utf8 = name.toUtf8();
    const zip_int64_t index = zip_name_locate(zip, utf8.constData(), ZIP_FL_NOCASE);
    if (index < 0) {
        return std::nullopt;
    }
    return zip_uint64_t(index);
}

// Streams one part through body(XlsxPartXml&). False when the archive has
// no such part; a part that is damaged or past the budget is refused.
template <class Body>
bool readPart(zip_t* zip, const QString& name, ReadBudget& budget, Body&& body) {
    const auto index = entryIndex(zip, name);
    if (!index) {
        return false;
    }
    XlsxZipEntryDevice device(zip, qint64(*index), budget.bytes);
    if (device.failed()) {
        refuseDamaged();
    }
    XlsxPartXml xml(&device);
    body(xml);
    // Asked before the XML error: a stream stopped at a limit also looks like a cut-off document
    // to the parser, and would otherwise be reported as damaged. A body may stop early, which is
    // not an error by itself.
    if (device.tooLarge()) {
        refuseTooLarge(device.runTooLong() ? WorkbookLimit::SingleText : WorkbookLimit::UnpackedSize);
    }
    if (device.failed() || xml.reader().hasError()) {
        refuseDamaged();
    }
    return true;
}

// Matches the local name only, so "id" finds r:id whatever prefix the file binds to that
// namespace. An absent attribute gives an empty string, the same as one that is present but empty.
QString attribute(const XlsxPartXml& xml, QStringView localName) {
    for (const QXmlStreamAttribute& a : xml.reader().attributes()) {
        if (a.name() == localName) {
            return a.value().toString();
        }
    }
    return {};
}

// The folder of a part ("xl/" for "xl/workbook.xml").
QString folderOf(const QString& part) {
    const int slash = part.lastIndexOf(QLatin1Char('/'));
    return slash < 0 ? QString() : part.left(slash + 1);
}

// A relationship target resolved against the folder of the part that names it.
QString resolveTarget(const QString& baseFolder, const QString& target) {
    if (target.startsWith(QLatin1Char('/'))) {
        return target.mid(1);
    }
    // With base "xl/", "worksheets/sheet1.xml" becomes "xl/worksheets/sheet1.xml" and
    // "../custom/a.xml" becomes "custom/a.xml". A ".." at the root is dropped, so the result
    // cannot climb above it.
    QStringList parts = (baseFolder + target).split(QLatin1Char('/'));
    QStringList out;
    for (const QString& p : parts) {
        if (p == QStringLiteral("..")) {
            if (!out.isEmpty()) {
                out.removeLast();
            }
        } else if (!p.isEmpty() && p != QStringLiteral(".")) {
            out << p;
        }
    }
    return out.join(QLatin1Char('/'));
}

// The text of a shared string: its runs joined, phonetic hints left out.
QStringList readSharedStrings(zip_t* zip, const QString& part, ReadBudget& budget) {
    // The position in this list is the index that cells of type "s" store, so each item must add
    // exactly one entry, even an empty one. A workbook without the part gives an empty list.
    QStringList out;
    if (part.isEmpty()) {
        return out;
    }
    readPart(zip, part, budget, [&](XlsxPartXml& xml) {
        QString current;
        bool inItem = false;
        int phoneticDepth = 0;
        while (!xml.atEnd()) {
            const auto token = xml.next();
            if (token == QXmlStreamReader::StartElement) {
                if (xml.name() == QStringLiteral("si")) {
                    inItem = true;
                    current.clear();
                } else if (xml.name() == QStringLiteral("rPh")) {
                    ++phoneticDepth;
                } else if (xml.name() == QStringLiteral("t") && inItem && phoneticDepth == 0) {
                    current += xml.text();
                    // Cut after each run, so that an item made of many runs cannot grow far past
                    // the longest text before keptText() sees it.
                    if (current.size() > kMaxCellTextChars + 1) {
                        current.truncate(kMaxCellTextChars + 1);
                    }
                }
            } else if (token == QXmlStreamReader::EndElement) {
                if (xml.name() == QStringLiteral("si")) {
                    out << keptText(current, budget);
                    current = QString();
                    inItem = false;
                } else if (xml.name() == QStringLiteral("rPh")) {
                    --phoneticDepth;
                }
            }
        }
    });
    return out;
}

enum class StyleKind { Plain, Date, DateTime, Time };

// How a number format shows a number: as a date, a date and time, a time of
// day, or plainly. Quoted text, escaped characters, colours and conditions
// in brackets are not format letters.
StyleKind formatCodeKind(const QString& code) {
    // Collects the characters of the first section that can decide the kind, in lower case.
    QString letters;
    bool quoted = false;
    for (int i = 0; i < code.size(); ++i) {
        const QChar c = code.at(i);
        if (quoted) {
            if (c == QLatin1Char('"')) {
                quoted = false;
            }
            continue;
        }
        if (c == QLatin1Char('"')) {
            quoted = true;
        } else if (c == QLatin1Char('\\') || c == QLatin1Char('_') || c == QLatin1Char('*')) {
            // These three take the next character as a literal, a width or a fill, so it is
            // skipped too: the "d" in "0\d" does not make a date.
            ++i;
        } else if (c == QLatin1Char('[')) {
            const int end = code.indexOf(QLatin1Char(']'), i);
            if (end < 0) {
                // Without a closing bracket the rest cannot be told apart; the letters gathered so
                // far decide.
                break;
            }
            const QString inner = code.mid(i + 1, end - i - 1).toLower();
            // Elapsed hours, minutes and seconds are time letters.
            if (inner == QStringLiteral("h") || inner == QStringLiteral("hh") || inner == QStringLiteral("m") ||
                inner == QStringLiteral("mm") || inner == QStringLiteral("s") || inner == QStringLiteral("ss")) {
                // "[h]:mm" leaves "h:mm" and is a time, while "[Red]0.00" leaves "0.00" and stays
                // plain, although "Red" holds a "d".
                letters += inner.at(0);
            }
            i = end;
        } else if (c == QLatin1Char(';')) {
            break; // the first section decides
        } else {
            letters += c.toLower();
        }
    }
    // "m" may mean months or minutes, so it does not count here: "mm:ss" is a time through its "s"
    // and "m/d" a date through its "d".
    const bool date = letters.contains(QLatin1Char('y')) || letters.contains(QLatin1Char('d'));
    const bool time = letters.contains(QLatin1Char('h')) || letters.contains(QLatin1Char('s'));
    if (date && time) {
        return StyleKind::DateTime;
    }
    if (date) {
        return StyleKind::Date;
    }
    if (time) {
        return StyleKind::Time;
    }
    // A format of months alone ("mmm yyyy" is caught above) still shows a date.
    if (letters.contains(QLatin1Char('m')) && !letters.contains(QLatin1Char('0')) &&
        !letters.contains(QLatin1Char('#'))) {
        return StyleKind::Date;
    }
    return StyleKind::Plain;
}

// Kinds for format ids that the styles part does not define itself; ids outside these ranges are
// plain.
StyleKind builtInFormatKind(int id) {
    if (id >= 14 && id <= 17) {
        return StyleKind::Date;
    }
    if (id == 22) {
        return StyleKind::DateTime;
    }
    if ((id >= 18 && id <= 21) || (id >= 45 && id <= 47)) {
        return StyleKind::Time;
    }
    // Locale date formats some programs write with ids of their own.
    if ((id >= 27 && id <= 36) || (id >= 50 && id <= 58)) {
        return StyleKind::Date;
    }
    return StyleKind::Plain;
}

std::vector<StyleKind> readCellStyles(zip_t* zip, const QString& part, ReadBudget& budget) {
    std::vector<StyleKind> out;
    if (part.isEmpty()) {
        return out;
    }
    readPart(zip, part, budget, [&](XlsxPartXml& xml) {
        // Filled as numFmt elements go by, so a format has to stand before the cellXfs entries
        // that use it, as it does in the part's schema order.
        QHash<int, StyleKind> custom;
        bool inCellXfs = false;
        while (!xml.atEnd()) {
            const auto token = xml.next();
            if (token == QXmlStreamReader::StartElement) {
                if (xml.name() == QStringLiteral("numFmt")) {
                    custom.insert(attribute(xml, u"numFmtId").toInt(), formatCodeKind(attribute(xml, u"formatCode")));
                } else if (xml.name() == QStringLiteral("cellXfs")) {
                    // The flag keeps out the xf elements of other lists, such as cellStyleXfs. A
                    // cell's style index counts only those inside cellXfs, and one extra entry
                    // would shift the formats of all cells after it.
                    inCellXfs = true;
                } else if (inCellXfs && xml.name() == QStringLiteral("xf")) {
                    if (out.size() >= size_t(kMaxCells)) {
                        refuseTooLarge(WorkbookLimit::Cells);
                    }
                    const int id = attribute(xml, u"numFmtId").toInt();
                    // A format defined in the file wins over the built-in meaning of the same id.
                    out.push_back(custom.contains(id) ? custom.value(id) : builtInFormatKind(id));
                }
            } else if (token == QXmlStreamReader::EndElement && xml.name() == QStringLiteral("cellXfs")) {
                inCellXfs = false;
            }
        }
    });
    return out;
}

// A serial day number as a UTC date and time. The 1900 system counts
// 1900-01-01 as day 1 and keeps the fictitious 29 February 1900 (day 60).
QDateTime serialToDateTime(double serial, bool system1904) {
    double days = std::floor(serial);
    // The fraction is the time of day: 45366.5 splits into day 45366, which is 2024-03-15, and
    // 0.5, which is 12:00.
    const double fraction = serial - days;
    QDate date;
    if (system1904) {
        date = QDate(1904, 1, 1).addDays(qint64(days));
    } else if (days < 60) {
        // Two base dates are needed around the day that never existed: day 59 counted from
        // 1899-12-31 is 1900-02-28, and day 61 counted from 1899-12-30 is 1900-03-01.
        date = QDate(1899, 12, 31).addDays(qint64(days));
    } else if (days == 60) {
        // The fictitious day has no QDate, so it falls on the real day before it.
        date = QDate(1900, 2, 28);
    } else {
        date = QDate(1899, 12, 30).addDays(qint64(days));
    }
    qint64 ms = qRound64(fraction * 86400000.0);
    // A fraction just under one can round up to a full day, which QTime cannot hold; it becomes
    // midnight of the next day.
    if (ms >= 86400000) {
        date = date.addDays(1);
        ms = 0;
    }
    return QDateTime(date, QTime::fromMSecsSinceStartOfDay(int(ms)), Qt::UTC);
}

// "BC12" → column 54, row 11 (both from 0). False for anything else.
bool parseCellReference(QStringView ref, int& column, int& row) {
    int i = 0;
    int col = 0;
    while (i < ref.size() && ref.at(i).isLetter() && ref.at(i).unicode() < 128) {
        // Base 26 with A as 1 and no zero digit: "BC" is 2 * 26 + 3 = 55, returned as column 54.
        col = col * 26 + (ref.at(i).toUpper().unicode() - 'A' + 1);
        // Checked inside the loop, so a long run of letters is refused before col can overflow.
        // "XFD" gives exactly 16384 and passes.
        if (col > kMaxColumns) {
            return false;
        }
        ++i;
    }
    // Letters alone or digits alone are no cell reference. On failure column and row keep the
    // values the caller gave them.
    if (i == 0 || i == ref.size()) {
        return false;
    }
    bool ok = false;
    const int r = ref.mid(i).toInt(&ok);
    if (!ok || r < 1 || r > kMaxRowNumber) {
        return false;
    }
    column = col - 1;
    row = r - 1;
    return true;
}

// Applies the cell's number format to a stored number. Text that is not kept as a number is
// returned as it came, and a style index outside the table counts as plain.
std::optional<XlsxCellValue> numberCell(const QString& value, int styleIndex, const std::vector<StyleKind>& styles,
                                        bool system1904) {
    XlsxCellValue v = XlsxCellValue::ofNumber(value);
    if (v.kind == XlsxCellValue::Kind::Text) {
        return v;
    }
    const StyleKind style =
        styleIndex >= 0 && styleIndex < int(styles.size()) ? styles[size_t(styleIndex)] : StyleKind::Plain;
    if (style == StyleKind::Plain) {
        return v;
    }
    const double serial = v.kind == XlsxCellValue::Kind::Integer ? double(v.integer) : v.real;
    // A day number this far out names no calendar date; nearer ones past
    // the year 9999 stay dates, for the importers to refuse by their year.
    if (serial < 0 || serial >= 1e9) {
        return v;
    }
    // Only a serial below one is a pure time of day: 0.75 is kept as the fraction of 18:00. From
    // one upwards it carries a day as well and goes on as a date.
    if (style == StyleKind::Time && serial < 1) {
        XlsxCellValue t;
        t.kind = XlsxCellValue::Kind::Time;
        t.real = serial;
        return t;
    }
    XlsxCellValue d;
    d.dateTime = serialToDateTime(serial, system1904);
    // A date style gives Date and a date-time style gives DateTime, even at midnight. A time style
    // reaching this point goes by its clock: in the 1900 system 1.25 is a DateTime at 06:00 on
    // 1900-01-01, and 2.0 a Date.
    d.kind = (style == StyleKind::Date || d.dateTime.time() == QTime(0, 0)) && style != StyleKind::DateTime
                 ? XlsxCellValue::Kind::Date
                 : XlsxCellValue::Kind::DateTime;
    return d;
}

// Reads a cell stored as ISO text instead of a serial number. Text that parses neither as a
// date-time nor as a date is kept as text.
std::optional<XlsxCellValue> isoCell(const QString& value) {
    QDateTime dt = QDateTime::fromString(value, Qt::ISODateWithMs);
    if (!dt.isValid()) {
        const QDate d = QDate::fromString(value, Qt::ISODate);
        if (!d.isValid()) {
            return XlsxCellValue::ofText(value);
        }
        dt = QDateTime(d, QTime(0, 0), Qt::UTC);
    }
    // A value without a zone is relabelled as UTC, not converted: 09:30 stays 09:30 whatever the
    // zone of the machine. A value with an offset keeps its instant and is converted by toUTC()
    // below.
    if (dt.timeSpec() == Qt::LocalTime) {
        dt = QDateTime(dt.date(), dt.time(), Qt::UTC);
    }
    XlsxCellValue v;
    v.kind = dt.time() == QTime(0, 0) ? XlsxCellValue::Kind::Date : XlsxCellValue::Kind::DateTime;
    v.dateTime = dt.toUTC();
    return v;
}

// Fills the sheet from its XML in one pass. The outer loop tracks the position by row and cell
// elements, and the inner one gathers a cell's children before its type decides how to read them.
// If the XML breaks off, the loops end through atEnd() and readPart() then throws, so a
// half-filled sheet is never added to the workbook.
void readSheetXml(XlsxSheet& sheet, XlsxPartXml& xml, const QStringList& shared,
                  const std::vector<StyleKind>& styles, bool system1904, ReadBudget& budget) {
    int rowIndex = -1;
    int nextColumn = 0;
    while (!xml.atEnd()) {
        const auto token = xml.next();
        if (token == QXmlStreamReader::EndElement && xml.name() == QStringLiteral("row")) {
            // A row without values may have no entry in sheet.rows, hence the range check.
            // Shrinking here gives back the spare capacity left by appending cells.
            if (rowIndex >= 0 && rowIndex < sheet.rowCount()) {
                sheet.rows[size_t(rowIndex)].shrinkToFit();
            }
            continue;
        }
        if (token != QXmlStreamReader::StartElement) {
            continue;
        }
        if (xml.name() == QStringLiteral("row")) {
            bool ok = false;
            const int r = attribute(xml, u"r").toInt(&ok);
            // The row number is optional: without a usable one the row follows the one before it,
            // so after row 5 (index 4) comes index 5.
            rowIndex = ok && r >= 1 && r <= kMaxRowNumber ? r - 1 : rowIndex + 1;
            if (rowIndex >= kMaxRowNumber) {
                refuseDamaged();
            }
            nextColumn = 0;
            continue;
        }
        if (xml.name() != QStringLiteral("c")) {
            continue;
        }
        // A cell met before any row element counts as part of the first row.
        if (rowIndex < 0) {
            rowIndex = 0;
        }
        // The defaults for a cell without a reference: the column after the previous cell, in the
        // current row. A reference overrides both, but its row number holds for this cell alone
        // and does not move rowIndex.
        int column = nextColumn;
        int row = rowIndex;
        const QString ref = attribute(xml, u"r");
        if (!ref.isEmpty() && !parseCellReference(ref, column, row)) {
            refuseDamaged();
        }
        // parseCellReference() already bounds explicit columns; this catches a cell without a
        // reference that follows column XFD.
        if (column >= kMaxColumns) {
            refuseDamaged();
        }
        // Advanced before the value is looked at, so an empty cell still takes up its column.
        nextColumn = column + 1;
        const QString type = attribute(xml, u"t");
        bool styleOk = false;
        const int styleIndex = attribute(xml, u"s").toInt(&styleOk);
        QString value;
        bool hasValue = false;
        QString inlineText;
        bool hasInline = false;
        // Read the cell's children up to its end.
        while (!xml.atEnd()) {
            const auto t = xml.next();
            if (t == QXmlStreamReader::EndElement && xml.name() == QStringLiteral("c")) {
                break;
            }
            if (t != QXmlStreamReader::StartElement) {
                continue;
            }
            if (xml.name() == QStringLiteral("v")) {
                // Formulas and other children are passed over; "v" holds the value, which for a
                // formula cell is the cached result.
                value = xml.text();
                if (value.size() > kMaxCellTextChars + 1) {
                    value.truncate(kMaxCellTextChars + 1);
                }
                hasValue = true;
            } else if (xml.name() == QStringLiteral("is")) {
                hasInline = true;
                // Phonetic hints are skipped as in the shared strings; only text outside rPh
                // belongs to the cell.
                int phonetic = 0;
                while (!xml.atEnd()) {
                    const auto it = xml.next();
                    if (it == QXmlStreamReader::EndElement && xml.name() == QStringLiteral("is")) {
                        break;
                    }
                    if (it == QXmlStreamReader::StartElement && xml.name() == QStringLiteral("rPh")) {
                        ++phonetic;
                    } else if (it == QXmlStreamReader::EndElement && xml.name() == QStringLiteral("rPh")) {
                        --phonetic;
                    } else if (it == QXmlStreamReader::StartElement && xml.name() == QStringLiteral("t") &&
                               phonetic == 0) {
                        inlineText += xml.text();
                        if (inlineText.size() > kMaxCellTextChars + 1) {
                            inlineText.truncate(kMaxCellTextChars + 1);
                        }
                    }
                }
            }
        }
        std::optional<XlsxCellValue> cell;
        if (type == QStringLiteral("inlineStr")) {
            if (hasInline) {
                cell = XlsxCellValue::ofText(keptText(inlineText, budget));
            } else if (hasValue) {
                cell = XlsxCellValue::ofText(keptText(value, budget));
            }
        } else if (!hasValue) {
            // A cell with only a style has no value and is left out, as are error cells below.
            cell.reset();
        } else if (type == QStringLiteral("s")) {
            bool ok = false;
            const int index = value.trimmed().toInt(&ok);
            // An index outside the table would show a wrong text or none, so the workbook is
            // refused instead of guessing.
            if (!ok || index < 0 || index >= shared.size()) {
                refuseDamaged();
            }
            // No budget is charged here: readSharedStrings() counted this text once when it read
            // the table.
            cell = XlsxCellValue::ofText(shared.at(index));
        } else if (type == QStringLiteral("str")) {
            cell = XlsxCellValue::ofText(keptText(value, budget));
        } else if (type == QStringLiteral("b")) {
            cell = XlsxCellValue::ofBoolean(value.trimmed() == QStringLiteral("1") ||
                                            value.trimmed().compare(QStringLiteral("true"), Qt::CaseInsensitive) == 0);
        } else if (type == QStringLiteral("e")) {
            cell.reset();
        } else if (type == QStringLiteral("d")) {
            cell = isoCell(keptText(value.trimmed(), budget));
        } else {
            // Also takes cells without a type, which are numbers by default in the format.
            cell = numberCell(keptText(value, budget), styleOk ? styleIndex : -1, styles, system1904);
        }
        if (!cell) {
            continue;
        }
        // Checked only for cells with a value, so empty formatted rows far down cost nothing.
        // Index 249999 is the last accepted.
        if (row >= kMaxRows) {
            refuseTooLarge(WorkbookLimit::Rows);
        }
        if (--budget.cells < 0) {
            refuseTooLarge(WorkbookLimit::Cells);
        }
        // Grown only when needed, since a reference may point back to an earlier row. Rows skipped
        // on the way become empty entries, which keeps a row's index equal to its position in the
        // sheet.
        if (int(sheet.rows.size()) <= row) {
            sheet.rows.resize(size_t(row) + 1);
        }
        sheet.rows[size_t(row)].set(column, std::move(*cell));
    }
}

XlsxWorkbook readArchive(zip_t* zip) {
    ReadBudget budget;
    // The workbook part: named by the package relationships, else the usual place.
    QString workbookPart;
    readPart(zip, QStringLiteral("_rels/.rels"), budget, [&](XlsxPartXml& xml) {
        while (!xml.atEnd()) {
            // Only the end of the type is compared, because the transitional and strict forms of
            // the format use different namespaces before it.
            if (xml.next() == QXmlStreamReader::StartElement && xml.name() == QStringLiteral("Relationship") &&
                attribute(xml, u"Type").endsWith(QStringLiteral("/officeDocument"))) {
                workbookPart = resolveTarget(QString(), attribute(xml, u"Target"));
                break;
            }
        }
    });
    if (workbookPart.isEmpty()) {
        workbookPart = QStringLiteral("xl/workbook.xml");
    }
    // A readable ZIP without a workbook part is some other kind of file, so it is refused as not a
    // workbook rather than as damaged.
    if (!entryIndex(zip, workbookPart)) {
        throw ServiceException(ImportingMessages::notXlsxWorkbook());
    }
    const QString base = folderOf(workbookPart);
    // A part's relationships lie in a _rels folder beside it: "xl/workbook.xml" gives
    // "xl/_rels/workbook.xml.rels".
    const QString relsPart = base + QStringLiteral("_rels/") + workbookPart.mid(base.size()) + QStringLiteral(".rels");
    QString sharedPart;
    QString stylesPart;
    QHash<QString, QString> rels;
    readPart(zip, relsPart, budget, [&](XlsxPartXml& xml) {
        while (!xml.atEnd()) {
            if (xml.next() == QXmlStreamReader::StartElement && xml.name() == QStringLiteral("Relationship")) {
                const QString type = attribute(xml, u"Type");
                const QString target = resolveTarget(base, attribute(xml, u"Target"));
                // Targets are stored already resolved, so the sheet entries below can use them
                // directly as part names.
                rels.insert(attribute(xml, u"Id"), target);
                if (type.endsWith(QStringLiteral("/sharedStrings"))) {
                    sharedPart = target;
                } else if (type.endsWith(QStringLiteral("/styles"))) {
                    stylesPart = target;
                }
            }
        }
    });

    bool system1904 = false;
    struct SheetRef {
        QString name;
        QString part;
    };
    std::vector<SheetRef> sheetRefs;
    // Each sheet part is read once, however many sheet entries name it.
    QSet<QString> seenParts;
    readPart(zip, workbookPart, budget, [&](XlsxPartXml& xml) {
        while (!xml.atEnd()) {
            if (xml.next() != QXmlStreamReader::StartElement) {
                continue;
            }
            if (xml.name() == QStringLiteral("workbookPr")) {
                const QString v = attribute(xml, u"date1904").trimmed().toLower();
                // Must be known before any sheet is read, since serials are turned into dates as
                // the cells are parsed.
                system1904 = v == QStringLiteral("1") || v == QStringLiteral("true");
            } else if (xml.name() == QStringLiteral("sheet")) {
                // A sheet whose relationship id is unknown gets an empty part name and is passed
                // over.
                const QString part = rels.value(attribute(xml, u"id"));
                // Lower case because entryIndex() ignores case: two spellings of one name reach
                // the same entry.
                const QString key = part.toLower();
                if (!part.isEmpty() && !seenParts.contains(key)) {
                    seenParts.insert(key);
                    sheetRefs.push_back({attribute(xml, u"name"), part});
                }
            }
        }
    });

    const QStringList shared = readSharedStrings(zip, sharedPart, budget);
    const std::vector<StyleKind> styles = readCellStyles(zip, stylesPart, budget);

    XlsxWorkbook book;
    for (const SheetRef& ref : sheetRefs) {
        XlsxSheet sheet;
        sheet.name = ref.name;
        // A chart sheet or a missing part holds no rows to import.
        if (readPart(zip, ref.part, budget, [&](XlsxPartXml& xml) {
                readSheetXml(sheet, xml, shared, styles, system1904, budget);
            })) {
            book.sheets.push_back(std::move(sheet));
        }
    }
    return book;
}

} // namespace

XlsxWorkbook XlsxWorkbookReader::readFile(const QString& path) {
    if (!QFile::exists(path)) {
        throw ServiceException(ImportingMessages::fileMissing());
    }
    // Read from the file itself: only the directory and the parts being
    // inflated are in memory, never the whole file.
    int error = 0;
    // Declared before the open, so the handle is released even when readArchive() throws.
    Archive archive;
    archive.zip = zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY, &error);
    if (!archive.zip) {
        // An existing file that cannot be opened or read counts as damaged; other failures, such
        // as a file that is no ZIP archive, as not a workbook.
        if (error == ZIP_ER_OPEN || error == ZIP_ER_READ) {
            throw ServiceException(ImportingMessages::workbookDamaged());
        }
        throw ServiceException(ImportingMessages::notXlsxWorkbook());
    }
    return readArchive(archive.zip);
}

XlsxWorkbook XlsxWorkbookReader::readBytes(const QByteArray& bytes) {
    zip_error_t error;
    zip_error_init(&error);
    // The 0 means libzip does not take over the buffer, so bytes must outlive the archive. It
    // does, as the archive is closed before this method returns.
    zip_source_t* source = zip_source_buffer_create(bytes.constData(), zip_uint64_t(bytes.size()), 0, &error);
    if (!source) {
        zip_error_fini(&error);
        throw ServiceException(ImportingMessages::notXlsxWorkbook());
    }
    Archive archive;
    archive.zip = zip_open_from_source(source, ZIP_RDONLY, &error);
    zip_error_fini(&error);
    if (!archive.zip) {
        // Once opened, the archive owns the source and frees it; after a failed open it is still
        // ours to free.
        zip_source_free(source);
        throw ServiceException(ImportingMessages::notXlsxWorkbook());
    }
    return readArchive(archive.zip);
}
