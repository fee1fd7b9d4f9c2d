#include "importing/xlsx_workbook_reader.h"

#include "foundation/service_exception.h"
#include "importing/importing_messages.h"

#include <QFile>
#include <QHash>
#include <QRegularExpression>
#include <QXmlStreamReader>
#include <zip.h>

#include <cmath>
#include <optional>

namespace {

// An entry larger than this is not read: a real workbook part stays far
// below it, a crafted archive does not.
constexpr zip_uint64_t kMaxEntryBytes = zip_uint64_t(512) * 1024 * 1024;
constexpr int kMaxRows = 1048576;
constexpr int kMaxColumns = 16384;

struct Archive {
    zip_t* zip = nullptr;
    ~Archive() {
        if (zip) {
            zip_discard(zip);
        }
    }
};

std::optional<QByteArray> readEntry(zip_t* zip, QString name) {
    while (name.startsWith(QLatin1Char('/'))) {
        name.remove(0, 1);
    }
    const QByteArray utf8 = name.toUtf8();
    zip_stat_t st;
    zip_stat_init(&st);
    if (zip_stat(zip, utf8.constData(), ZIP_FL_NOCASE, &st) != 0) {
        return std::nullopt;
    }
    if ((st.valid & ZIP_STAT_SIZE) && st.size > kMaxEntryBytes) {
        throw ServiceException(ImportingMessages::workbookTooLarge());
    }
    zip_file_t* file = zip_fopen_index(zip, st.index, 0);
    if (!file) {
        throw ServiceException(ImportingMessages::workbookDamaged());
    }
    QByteArray out;
    char buffer[65536];
    for (;;) {
        const zip_int64_t n = zip_fread(file, buffer, sizeof buffer);
        if (n < 0) {
            zip_fclose(file);
            throw ServiceException(ImportingMessages::workbookDamaged());
        }
        if (n == 0) {
            break;
        }
        if (zip_uint64_t(out.size()) + zip_uint64_t(n) > kMaxEntryBytes) {
            zip_fclose(file);
            throw ServiceException(ImportingMessages::workbookTooLarge());
        }
        out.append(buffer, int(n));
    }
    zip_fclose(file);
    return out;
}

void failOnXmlError(const QXmlStreamReader& xml) {
    if (xml.hasError()) {
        throw ServiceException(ImportingMessages::workbookDamaged());
    }
}

QString attribute(const QXmlStreamReader& xml, QStringView localName) {
    for (const QXmlStreamAttribute& a : xml.attributes()) {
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

QHash<QString, QString> readRelationships(zip_t* zip, const QString& relsPart, const QString& baseFolder) {
    QHash<QString, QString> out;
    const auto bytes = readEntry(zip, relsPart);
    if (!bytes) {
        return out;
    }
    QXmlStreamReader xml(*bytes);
    while (!xml.atEnd()) {
        if (xml.readNext() == QXmlStreamReader::StartElement && xml.name() == QStringLiteral("Relationship")) {
            out.insert(attribute(xml, u"Id"), resolveTarget(baseFolder, attribute(xml, u"Target")));
        }
    }
    failOnXmlError(xml);
    return out;
}

// The text of a shared string: its runs joined, phonetic hints left out.
QStringList readSharedStrings(zip_t* zip, const QString& part) {
    QStringList out;
    if (part.isEmpty()) {
        return out;
    }
    const auto bytes = readEntry(zip, part);
    if (!bytes) {
        return out;
    }
    QXmlStreamReader xml(*bytes);
    QString current;
    bool inItem = false;
    int phoneticDepth = 0;
    while (!xml.atEnd()) {
        const auto token = xml.readNext();
        if (token == QXmlStreamReader::StartElement) {
            if (xml.name() == QStringLiteral("si")) {
                inItem = true;
                current.clear();
            } else if (xml.name() == QStringLiteral("rPh")) {
                ++phoneticDepth;
            } else if (xml.name() == QStringLiteral("t") && inItem && phoneticDepth == 0) {
                current += xml.readElementText();
            }
        } else if (token == QXmlStreamReader::EndElement) {
            if (xml.name() == QStringLiteral("si")) {
                out << current;
                inItem = false;
            } else if (xml.name() == QStringLiteral("rPh")) {
                --phoneticDepth;
            }
        }
    }
    failOnXmlError(xml);
    return out;
}

enum class StyleKind { Plain, Date, DateTime, Time };

// How a number format shows a number: as a date, a date and time, a time of
// day, or plainly. Quoted text, escaped characters, colours and conditions
// in brackets are not format letters.
StyleKind formatCodeKind(const QString& code) {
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
            ++i;
        } else if (c == QLatin1Char('[')) {
            const int end = code.indexOf(QLatin1Char(']'), i);
            if (end < 0) {
                break;
            }
            const QString inner = code.mid(i + 1, end - i - 1).toLower();
            // Elapsed hours, minutes and seconds are time letters.
            if (inner == QStringLiteral("h") || inner == QStringLiteral("hh") || inner == QStringLiteral("m") ||
                inner == QStringLiteral("mm") || inner == QStringLiteral("s") || inner == QStringLiteral("ss")) {
                letters += inner.at(0);
            }
            i = end;
        } else if (c == QLatin1Char(';')) {
            break; // the first section decides
        } else {
            letters += c.toLower();
        }
    }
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

std::vector<StyleKind> readCellStyles(zip_t* zip, const QString& part) {
    std::vector<StyleKind> out;
    if (part.isEmpty()) {
        return out;
    }
    const auto bytes = readEntry(zip, part);
    if (!bytes) {
        return out;
    }
    QHash<int, StyleKind> custom;
    QXmlStreamReader xml(*bytes);
    bool inCellXfs = false;
    while (!xml.atEnd()) {
        const auto token = xml.readNext();
        if (token == QXmlStreamReader::StartElement) {
            if (xml.name() == QStringLiteral("numFmt")) {
                custom.insert(attribute(xml, u"numFmtId").toInt(), formatCodeKind(attribute(xml, u"formatCode")));
            } else if (xml.name() == QStringLiteral("cellXfs")) {
                inCellXfs = true;
            } else if (inCellXfs && xml.name() == QStringLiteral("xf")) {
                const int id = attribute(xml, u"numFmtId").toInt();
                out.push_back(custom.contains(id) ? custom.value(id) : builtInFormatKind(id));
            }
        } else if (token == QXmlStreamReader::EndElement && xml.name() == QStringLiteral("cellXfs")) {
            inCellXfs = false;
        }
    }
    failOnXmlError(xml);
    return out;
}

// A serial day number as a UTC date and time. The 1900 system counts
// 1900-01-01 as day 1 and keeps the fictitious 29 February 1900 (day 60).
QDateTime serialToDateTime(double serial, bool system1904) {
    double days = std::floor(serial);
    const double fraction = serial - days;
    QDate date;
    if (system1904) {
        date = QDate(1904, 1, 1).addDays(qint64(days));
    } else if (days < 60) {
        date = QDate(1899, 12, 31).addDays(qint64(days));
    } else if (days == 60) {
        date = QDate(1900, 2, 28);
    } else {
        date = QDate(1899, 12, 30).addDays(qint64(days));
    }
    qint64 ms = qRound64(fraction * 86400000.0);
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
        col = col * 26 + (ref.at(i).toUpper().unicode() - 'A' + 1);
        if (col > kMaxColumns) {
            return false;
        }
        ++i;
    }
    if (i == 0 || i == ref.size()) {
        return false;
    }
    bool ok = false;
    const int r = ref.mid(i).toInt(&ok);
    if (!ok || r < 1 || r > kMaxRows) {
        return false;
    }
    column = col - 1;
    row = r - 1;
    return true;
}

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
    if (serial < 0) {
        return v;
    }
    if (style == StyleKind::Time && serial < 1) {
        XlsxCellValue t;
        t.kind = XlsxCellValue::Kind::Time;
        t.real = serial;
        return t;
    }
    XlsxCellValue d;
    d.dateTime = serialToDateTime(serial, system1904);
    d.kind = (style == StyleKind::Date || d.dateTime.time() == QTime(0, 0)) && style != StyleKind::DateTime
                 ? XlsxCellValue::Kind::Date
                 : XlsxCellValue::Kind::DateTime;
    return d;
}

std::optional<XlsxCellValue> isoCell(const QString& value) {
    QDateTime dt = QDateTime::fromString(value, Qt::ISODateWithMs);
    if (!dt.isValid()) {
        const QDate d = QDate::fromString(value, Qt::ISODate);
        if (!d.isValid()) {
            return XlsxCellValue::ofText(value);
        }
        dt = QDateTime(d, QTime(0, 0), Qt::UTC);
    }
    if (dt.timeSpec() == Qt::LocalTime) {
        dt = QDateTime(dt.date(), dt.time(), Qt::UTC);
    }
    XlsxCellValue v;
    v.kind = dt.time() == QTime(0, 0) ? XlsxCellValue::Kind::Date : XlsxCellValue::Kind::DateTime;
    v.dateTime = dt.toUTC();
    return v;
}

void readSheet(XlsxSheet& sheet, const QByteArray& bytes, const QStringList& shared,
               const std::vector<StyleKind>& styles, bool system1904) {
    QXmlStreamReader xml(bytes);
    int rowIndex = -1;
    int nextColumn = 0;
    int lastFilledRow = -1;
    while (!xml.atEnd()) {
        const auto token = xml.readNext();
        if (token != QXmlStreamReader::StartElement) {
            continue;
        }
        if (xml.name() == QStringLiteral("row")) {
            bool ok = false;
            const int r = attribute(xml, u"r").toInt(&ok);
            rowIndex = ok && r >= 1 && r <= kMaxRows ? r - 1 : rowIndex + 1;
            if (rowIndex >= kMaxRows) {
                throw ServiceException(ImportingMessages::workbookTooLarge());
            }
            nextColumn = 0;
            continue;
        }
        if (xml.name() != QStringLiteral("c")) {
            continue;
        }
        if (rowIndex < 0) {
            rowIndex = 0;
        }
        int column = nextColumn;
        int row = rowIndex;
        const QString ref = attribute(xml, u"r");
        if (!ref.isEmpty() && !parseCellReference(ref, column, row)) {
            throw ServiceException(ImportingMessages::workbookDamaged());
        }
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
            const auto t = xml.readNext();
            if (t == QXmlStreamReader::EndElement && xml.name() == QStringLiteral("c")) {
                break;
            }
            if (t != QXmlStreamReader::StartElement) {
                continue;
            }
            if (xml.name() == QStringLiteral("v")) {
                value = xml.readElementText();
                hasValue = true;
            } else if (xml.name() == QStringLiteral("is")) {
                hasInline = true;
                int phonetic = 0;
                while (!xml.atEnd()) {
                    const auto it = xml.readNext();
                    if (it == QXmlStreamReader::EndElement && xml.name() == QStringLiteral("is")) {
                        break;
                    }
                    if (it == QXmlStreamReader::StartElement && xml.name() == QStringLiteral("rPh")) {
                        ++phonetic;
                    } else if (it == QXmlStreamReader::EndElement && xml.name() == QStringLiteral("rPh")) {
                        --phonetic;
                    } else if (it == QXmlStreamReader::StartElement && xml.name() == QStringLiteral("t") &&
                               phonetic == 0) {
                        inlineText += xml.readElementText();
                    }
                }
            }
        }
        std::optional<XlsxCellValue> cell;
        if (type == QStringLiteral("inlineStr")) {
            if (hasInline) {
                cell = XlsxCellValue::ofText(inlineText);
            } else if (hasValue) {
                cell = XlsxCellValue::ofText(value);
            }
        } else if (!hasValue) {
            cell.reset();
        } else if (type == QStringLiteral("s")) {
            bool ok = false;
            const int index = value.trimmed().toInt(&ok);
            if (!ok || index < 0 || index >= shared.size()) {
                throw ServiceException(ImportingMessages::workbookDamaged());
            }
            cell = XlsxCellValue::ofText(shared.at(index));
        } else if (type == QStringLiteral("str")) {
            cell = XlsxCellValue::ofText(value);
        } else if (type == QStringLiteral("b")) {
            cell = XlsxCellValue::ofBoolean(value.trimmed() == QStringLiteral("1") ||
                                            value.trimmed().compare(QStringLiteral("true"), Qt::CaseInsensitive) == 0);
        } else if (type == QStringLiteral("e")) {
            cell.reset();
        } else if (type == QStringLiteral("d")) {
            cell = isoCell(value.trimmed());
        } else {
            cell = numberCell(value, styleOk ? styleIndex : -1, styles, system1904);
        }
        if (!cell) {
            continue;
        }
        if (int(sheet.rows.size()) <= row) {
            sheet.rows.resize(size_t(row) + 1);
        }
        XlsxSheet::Row& cells = sheet.rows[size_t(row)];
        if (int(cells.size()) <= column) {
            cells.resize(size_t(column) + 1);
        }
        cells[size_t(column)] = std::move(cell);
        lastFilledRow = std::max(lastFilledRow, row);
    }
    failOnXmlError(xml);
    sheet.rows.resize(size_t(lastFilledRow + 1));
}

XlsxWorkbook readArchive(zip_t* zip) {
    // The workbook part: named by the package relationships, else the usual place.
    QString workbookPart;
    if (const auto bytes = readEntry(zip, QStringLiteral("_rels/.rels"))) {
        QXmlStreamReader xml(*bytes);
        while (!xml.atEnd()) {
            if (xml.readNext() == QXmlStreamReader::StartElement && xml.name() == QStringLiteral("Relationship") &&
                attribute(xml, u"Type").endsWith(QStringLiteral("/officeDocument"))) {
                workbookPart = resolveTarget(QString(), attribute(xml, u"Target"));
                break;
            }
        }
    }
    if (workbookPart.isEmpty()) {
        workbookPart = QStringLiteral("xl/workbook.xml");
    }
    const auto workbookBytes = readEntry(zip, workbookPart);
    if (!workbookBytes) {
        throw ServiceException(ImportingMessages::notXlsxWorkbook());
    }
    const QString base = folderOf(workbookPart);
    const QString relsPart = base + QStringLiteral("_rels/") + workbookPart.mid(base.size()) + QStringLiteral(".rels");
    const QHash<QString, QString> rels = readRelationships(zip, relsPart, base);

    bool system1904 = false;
    struct SheetRef {
        QString name;
        QString part;
    };
    std::vector<SheetRef> sheetRefs;
    {
        QXmlStreamReader xml(*workbookBytes);
        while (!xml.atEnd()) {
            if (xml.readNext() != QXmlStreamReader::StartElement) {
                continue;
            }
            if (xml.name() == QStringLiteral("workbookPr")) {
                const QString v = attribute(xml, u"date1904").trimmed().toLower();
                system1904 = v == QStringLiteral("1") || v == QStringLiteral("true");
            } else if (xml.name() == QStringLiteral("sheet")) {
                const QString relId = attribute(xml, u"id");
                const QString part = rels.value(relId);
                if (!part.isEmpty()) {
                    sheetRefs.push_back({attribute(xml, u"name"), part});
                }
            }
        }
        failOnXmlError(xml);
    }

    QString sharedPart;
    QString stylesPart;
    if (const auto bytes = readEntry(zip, relsPart)) {
        QXmlStreamReader xml(*bytes);
        while (!xml.atEnd()) {
            if (xml.readNext() == QXmlStreamReader::StartElement && xml.name() == QStringLiteral("Relationship")) {
                const QString type = attribute(xml, u"Type");
                if (type.endsWith(QStringLiteral("/sharedStrings"))) {
                    sharedPart = resolveTarget(base, attribute(xml, u"Target"));
                } else if (type.endsWith(QStringLiteral("/styles"))) {
                    stylesPart = resolveTarget(base, attribute(xml, u"Target"));
                }
            }
        }
    }
    const QStringList shared = readSharedStrings(zip, sharedPart);
    const std::vector<StyleKind> styles = readCellStyles(zip, stylesPart);

    XlsxWorkbook book;
    for (const SheetRef& ref : sheetRefs) {
        const auto bytes = readEntry(zip, ref.part);
        if (!bytes) {
            // A chart sheet or a missing part holds no rows to import.
            continue;
        }
        XlsxSheet sheet;
        sheet.name = ref.name;
        readSheet(sheet, *bytes, shared, styles, system1904);
        book.sheets.push_back(std::move(sheet));
    }
    return book;
}

} // namespace

XlsxWorkbook XlsxWorkbookReader::readFile(const QString& path) {
    QFile file(path);
    if (!file.exists()) {
        throw ServiceException(ImportingMessages::fileMissing());
    }
    if (!file.open(QIODevice::ReadOnly)) {
        throw ServiceException(ImportingMessages::workbookDamaged());
    }
    return readBytes(file.readAll());
}

XlsxWorkbook XlsxWorkbookReader::readBytes(const QByteArray& bytes) {
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t* source = zip_source_buffer_create(bytes.constData(), zip_uint64_t(bytes.size()), 0, &error);
    if (!source) {
        zip_error_fini(&error);
        throw ServiceException(ImportingMessages::notXlsxWorkbook());
    }
    Archive archive;
    archive.zip = zip_open_from_source(source, ZIP_RDONLY, &error);
    zip_error_fini(&error);
    if (!archive.zip) {
        zip_source_free(source);
        throw ServiceException(ImportingMessages::notXlsxWorkbook());
    }
    return readArchive(archive.zip);
}
