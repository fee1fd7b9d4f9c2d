/*
 * Reads a backup's JSON text as a stream and hands its rows to callbacks one by one instead of
 * building the whole document. A TextSource delivers bytes from a plain file or a ZIP entry,
 * ChunkedFile presents them as the input stream of the rapidjson parser, and the parser's events
 * drive BackupSax, a state machine that checks the shape and fills one reused row. The column
 * lists from localTables decide which tables and columns are taken and which are skipped. A
 * refusal is thrown as ServiceException and can come after rows have already been delivered.
 */
#include "backup/backup_stream_reader.h"

#include "backup/backup_file_names.h"
#include "backup/backup_messages.h"
#include "backup/backup_zip_extractor.h"
#include "foundation/ordered_json_builder.h"
#include "foundation/service_exception.h"
#include "l10n/app_localizations.h"
#include "platform/streamed_file_cache.h"
#include "storage/sql.h"

#include <QDebug>
#include <QFile>
#include <QFileInfo>
#include <QSqlQuery>
#include <cmath>
#include <algorithm>
#include <cstring>
#include <memory>
#include <optional>
#include <rapidjson/error/en.h>
#include <rapidjson/reader.h>
#include <string_view>
#include <zip.h>

namespace {
using Json = OrderedJson;
using L = AppLocalizations;

// Where a backup's text comes from: a plain file, or the backup.json entry
// of a ZIP, unpacked as it is read. A failed read throws the program's
// words for it.
class TextSource {
public:
    virtual ~TextSource() = default;
    // Up to max bytes into the buffer; 0 at the end.
    virtual qint64 read(char* into, qint64 max) = 0;
};

class FileSource : public TextSource {
public:
    explicit FileSource(const QString& path) : _file(path) {
        if (!_file.open(QIODevice::ReadOnly)) {
            throw ServiceException(BackupMessages::backupReadFailed(path, _file.errorString()));
        }
        // A backup is read once from start to end: what was read leaves the
        // system's cache again.
        _cache.emplace(_file.handle());
    }
    qint64 read(char* into, qint64 max) override {
        const qint64 n = _file.read(into, max);
        if (n < 0) {
            throw ServiceException(BackupMessages::backupReadFailed(_file.fileName(), _file.errorString()));
        }
        _position += n;
        // The cache helper is told the total read so far, not the size of this one read, which is
        // why the position is summed up here.
        _cache->readUpTo(_position);
        return n;
    }

private:
    QFile _file;
    std::optional<StreamedFileCache> _cache;
    qint64 _position = 0;
};

// The last top-level "backup.json" of the archive, as unpacking it would
// leave it, held to the same size cap as unpacking.
class ZipEntrySource : public TextSource {
public:
    explicit ZipEntrySource(const QString& path) {
        int code = 0;
        _archive = zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY, &code);
        if (!_archive) {
            zip_error_t error;
            zip_error_init_with_code(&error, code);
            // The text belongs to the error object, so it is copied into a QString before
            // zip_error_fini releases it.
            const QString text = QString::fromUtf8(zip_error_strerror(&error));
            zip_error_fini(&error);
            throw ServiceException(BackupMessages::invalidZip(text));
        }
        const zip_int64_t index = jsonEntry();
        if (index < 0) {
            throw ServiceException(BackupMessages::zipMissingBackupJson());
        }
        zip_stat_t st;
        zip_stat_init(&st);
        // The size is used only when libzip marks it as known. It is limited to the cap while
        // still unsigned, so a huge declared value cannot turn negative in the conversion to
        // qint64.
        if (zip_stat_index(_archive, zip_uint64_t(index), 0, &st) == 0 && (st.valid & ZIP_STAT_SIZE)) {
            _declared = qint64(std::min<zip_uint64_t>(st.size, zip_uint64_t(_cap)));
        }
        _entry = zip_fopen_index(_archive, zip_uint64_t(index), 0);
        if (!_entry) {
            throw ServiceException(BackupMessages::invalidZip(QString::fromUtf8(zip_strerror(_archive))));
        }
    }
    ~ZipEntrySource() override {
        // The entry was opened from the archive, so it is closed first. zip_discard then frees the
        // archive without writing anything back to the file.
        if (_entry) {
            zip_fclose(_entry);
        }
        if (_archive) {
            zip_discard(_archive);
        }
    }
    ZipEntrySource(const ZipEntrySource&) = delete;
    ZipEntrySource& operator=(const ZipEntrySource&) = delete;

    qint64 read(char* into, qint64 max) override {
        const zip_int64_t n = zip_fread(_entry, into, zip_uint64_t(max));
        if (n < 0) {
            throw ServiceException(BackupMessages::invalidZip(QString::fromUtf8(zip_file_strerror(_entry))));
        }
        // Counts the bytes really unpacked, so the cap holds even when the archive declares a
        // smaller size or none. Exactly the cap still passes; one byte more is refused.
        _read += n;
        if (_read > _cap) {
            throw ServiceException(BackupMessages::zipEntryTooLarge(QStringLiteral("backup.json")));
        }
        return n;
    }
    // The unpacked size the archive declares (-1 when it declares none).
    qint64 declaredSize() const { return _declared; }

private:
    zip_int64_t jsonEntry() const {
        zip_int64_t found = -1;
        const zip_int64_t entries = zip_get_num_entries(_archive, 0);
        for (zip_int64_t i = 0; i < entries; ++i) {
            const char* raw = zip_get_name(_archive, zip_uint64_t(i), ZIP_FL_ENC_GUESS);
            // The cleaned path must equal the whole name, so a backup.json inside a subfolder does
            // not match. The loop runs on after a hit, which makes the last of several matching
            // entries win; -1 means there is none.
            if (raw && BackupZipExtractor::safeRelativePath(QString::fromUtf8(raw)) == QLatin1String("backup.json")) {
                found = i;
            }
        }
        return found;
    }

    const qint64 _cap = BackupZipExtractor::Limits{}.maxJsonBytes;
    zip_t* _archive = nullptr;
    zip_file_t* _entry = nullptr;
    qint64 _read = 0;
    qint64 _declared = -1;
};

std::unique_ptr<TextSource> openSource(const QString& path) {
    if (BackupFileNames::isZipPath(path)) {
        return std::make_unique<ZipEntrySource>(path);
    }
    return std::make_unique<FileSource>(path);
}

// A backup's text in chunks of 1 MiB as the parser's input stream. The
// chunk is followed by a NUL, so looking at the next character never needs a
// check; a NUL also ends the text at its end. A leading UTF-8 byte order
// mark is skipped.
class ChunkedFile {
public:
    using Ch = char;

    // The one byte beyond the chunk size holds the closing NUL when a read fills the whole chunk.
    explicit ChunkedFile(const QString& path) : _source(openSource(path)), _buffer(kChunk + 1, Qt::Uninitialized) {
        _data = _buffer.data();
        _data[0] = '\0';
        refill();
        if (_length >= 3 && std::memcmp(_data, "\xEF\xBB\xBF", 3) == 0) {
            _pos = 3;
            // When the first read brought nothing but the mark, the next chunk must be loaded now,
            // or Peek would stop at the closing NUL and the text would seem to end.
            if (_pos == _length) {
                refill();
            }
        }
    }
    // The bytes of finished chunks plus the place in the current one. After one full chunk and 10
    // more characters that is 1,048,576 + 10 = 1,048,586. For a ZIP these are unpacked bytes.
    qint64 bytesRead() const { return _consumed + _pos; }

    Ch Peek() const { return _data[_pos]; }
    Ch Take() {
        const Ch c = _data[_pos];
        // The next chunk is loaded as soon as the last character is taken, so Peek can stay a
        // plain array access. At the end of the text both numbers are 0, so Take keeps returning
        // NUL without moving.
        if (_pos < _length && ++_pos == _length) [[unlikely]] {
            refill();
        }
        return c;
    }
    std::size_t Tell() const { return std::size_t(bytesRead()); }
    // Writing is not part of reading a file.
    Ch* PutBegin() { return nullptr; }
    void Put(Ch) {}
    void Flush() {}
    std::size_t PutEnd(Ch*) { return 0; }

private:
    static constexpr qint64 kChunk = 1 << 20;

    void refill() {
        if (_eof) {
            return;
        }
        // Adds the whole length of the old chunk, so this may be called only when that chunk is
        // used up, or at the start when the length is still 0.
        _consumed += _length;
        _pos = 0;
        _length = 0;
        _data[0] = '\0';
        const qint64 n = _source->read(_data, kChunk);
        _length = n > 0 ? n : 0;
        // Once a read brings nothing, the source is not asked again, however often the parser
        // looks past the end.
        _eof = n <= 0;
        _data[_length] = '\0';
    }

    std::unique_ptr<TextSource> _source;
    QByteArray _buffer;
    char* _data = nullptr;
    qint64 _pos = 0;
    qint64 _length = 0;
    qint64 _consumed = 0;
    bool _eof = false;
};

// Refusals leave the parser as exceptions that carry their own text. Returning false from an event
// would only stop the parse with a general error.
[[noreturn]] void refuse(const QString& message) { throw ServiceException(message); }

// The parser's handler: checks the shape of the file as it streams past and
// hands each row over. A row's object is filled in place: a row of a table
// nearly always has the keys of the row before it, so each value is written
// over the previous row's value of the same key, reusing its storage.
class BackupSax {
public:
    using number_integer_t = Json::number_integer_t;
    using number_unsigned_t = Json::number_unsigned_t;

    BackupSax(const BackupStreamReader::Tables& tables, const BackupStreamReader::Callbacks& callbacks,
              const ChunkedFile& file, BackupStreamReader::Summary& summary)
        : _tables(tables), _callbacks(callbacks), _file(file), _summary(summary) {
        // Keyed by std::string so that names from the parser are found without turning each into a
        // QString. Unknown names are missing here, which is how key recognises a table to skip.
        for (auto it = _tables.begin(); it != _tables.end(); ++it) {
            _names.emplace(it.key().toStdString(), it.key());
        }
    }

    bool null() { return scalar(Json(nullptr)); }
    bool boolean(bool v) { return scalar(Json(v)); }
    bool number_integer(number_integer_t v) { return scalar(Json(v)); }
    bool number_unsigned(number_unsigned_t v) { return scalar(Json(v)); }

    // The parser's events.
    bool Null() { return null(); }
    bool Bool(bool v) { return boolean(v); }
    bool Int(int v) { return number_integer(v); }
    bool Uint(unsigned v) { return number_unsigned(v); }
    bool Int64(std::int64_t v) { return number_integer(v); }
    bool Uint64(std::uint64_t v) { return number_unsigned(v); }
    bool Double(double v) { return scalar(Json(v)); }
    // rapidjson sends this event only when numbers are asked for as strings, which read does not
    // do.
    bool RawNumber(const char*, rapidjson::SizeType, bool) { refuse(L::backupInvalidFile()); }
    bool String(const char* text, rapidjson::SizeType length, bool) {
        // Texts inside a row take a shorter way that writes into the string of the previous row,
        // without building a temporary Json value first.
        if (!sub() && _where == Where::Row) {
            storeText(std::string_view(text, length));
            return true;
        }
        return scalar(Json(std::string(text, length)));
    }
    // The number of members is not known at an opening bracket, so the largest size_t stands for
    // unknown.
    bool StartObject() { return start_object(std::size_t(-1)); }
    bool Key(const char* text, rapidjson::SizeType length, bool) { return key(std::string_view(text, length)); }
    bool EndObject(rapidjson::SizeType) { return end_object(); }
    bool StartArray() { return start_array(std::size_t(-1)); }
    bool EndArray(rapidjson::SizeType) { return end_array(); }

    bool start_object(std::size_t n) {
        if (sub()) {
            return subOpen(true, n);
        }
        switch (_where) {
        case Where::Top:
            _where = Where::Root;
            return true;
        case Where::Root:
            // In the Root state a value follows a known table name, and a table must be a list.
            // The metadata and skipped values were already handled by sub() above.
            refuse(L::backupInvalidTableNotList(BackupMessages::tableLabel(_table)));
        case Where::Table:
            _where = Where::Row;
            // A row handed over is replaced by a spent one where there is one.
            if (!_row.is_object() && _callbacks.spareRow) {
                _callbacks.spareRow(_row);
            }
            // Still no object when the callback moved the last row out and no spent one came back.
            // Otherwise the old values stay in place to be overwritten.
            if (!_row.is_object()) {
                _row = Json::object();
                _row.get_ref<Json::object_t&>().reserve(_columns->columns.size());
            }
            // Values from _filled onwards are leftovers of an earlier row; end_object cuts off
            // those that were not overwritten.
            _filled = 0;
            _keyIndex = 0;
            // -1 means the column has no value in this row yet. A later repeat of the key finds
            // its place here.
            _slots.assign(_columns->columns.size(), -1);
            return true;
        case Where::Row:
            refuseColumn();
        case Where::Done:
            break;
        }
        refuse(L::backupInvalidFile());
    }
    bool start_array(std::size_t n) {
        if (sub()) {
            return subOpen(false, n);
        }
        switch (_where) {
        case Where::Root:
            _where = Where::Table;
            _summary.tablesPresent << _table;
            // Enters the table with 0 rows right away, so an empty list still counts as present
            // and a second list of the same name is noticed in key.
            _summary.rows.insert(_table, 0);
            return true;
        case Where::Table:
            refuse(L::backupInvalidRowNotObject(BackupMessages::tableLabel(_table)));
        case Where::Row:
            refuseColumn();
        default:
            refuse(L::backupInvalidFile());
        }
    }
    bool key(std::string_view k) {
        if (sub()) {
            // Keys inside the metadata go on to its builder, while keys inside a skipped value are
            // ignored.
            if (_skipDepth < 0) {
                std::string name(k);
                return _meta->key(name);
            }
            return true;
        }
        if (_where == Where::Root) {
            if (k == "metadata") {
                if (_sawMetadata) {
                    refuse(L::backupInvalidFile());
                }
                _sawMetadata = true;
                _meta.emplace();
                _metaDepth = 0;
                // Set before the value arrives: -1 sends the events that follow to the metadata
                // builder until finishMetadata ends that mode.
                _skipDepth = -1;
                return true;
            }
            const auto known = _names.find(std::string(k));
            if (known == _names.end()) {
                _skipDepth = 0; // not a table of this program: its value is skipped
                return true;
            }
            _table = known->second;
            if (_summary.rows.contains(_table)) {
                refuse(L::backupInvalidTableTwice(BackupMessages::tableLabel(_table)));
            }
            _columns = &_tables.find(_table).value();
            // The remembered column numbers belong to the previous table and would put values into
            // the wrong columns of this one.
            _keyOrder.clear();
            return true;
        }
        if (_where == Where::Row) {
            // The column of the key at the same place in the row before, when
            // the key is the same; else looked up.
            const std::size_t at = _keyIndex++;
            int column = kDropped;
            // After a row with id, name, price, a row with id and price finds id by its place. At
            // place 1 it meets name instead of price, looks price up and remembers it there for
            // the next row. Entries further back may be stale, which does no harm because each is
            // compared before use.
            if (at < _keyOrder.size() && _keyOrder[at].first == k) {
                column = _keyOrder[at].second;
            } else {
                const auto found = _columns->index.find(std::string(k));
                column = found == _columns->index.end() ? kDropped : found->second;
                if (at < _keyOrder.size()) {
                    _keyOrder[at] = {std::string(k), column};
                } else if (at == _keyOrder.size()) {
                    _keyOrder.emplace_back(std::string(k), column);
                }
            }
            if (column == kDropped) {
                _skipDepth = 0; // a column the local table lacks is dropped
                return true;
            }
            _column = column;
            return true;
        }
        refuse(L::backupInvalidFile());
    }
    bool end_object() {
        if (sub()) {
            return subClose(true);
        }
        if (_where == Where::Row) {
            auto& object = _row.get_ref<Json::object_t&>();
            // A reused row that held five values and now got three loses the last two here, so no
            // value of an earlier row reaches the callback.
            object.erase(object.begin() + std::ptrdiff_t(_filled), object.end());
            if (_callbacks.row) {
                // The callback gets the row by reference and may move it out; the next
                // start_object copes with either case.
                _callbacks.row(_table, _row);
            }
            ++_summary.rows[_table];
            // Reports on every 1024th row, counted across tables, because the low ten bits are
            // then zero. Small tables therefore may bring no report of their own.
            if (_callbacks.progress && (++_rowsSinceProgress & 0x3FF) == 0) {
                _callbacks.progress(_file.bytesRead());
            }
            _where = Where::Table;
            return true;
        }
        if (_where == Where::Root) {
            _where = Where::Done;
            return true;
        }
        refuse(L::backupInvalidFile());
    }
    bool end_array() {
        if (sub()) {
            return subClose(false);
        }
        if (_where == Where::Table) {
            _where = Where::Root;
            if (_callbacks.tableEnd) {
                _callbacks.tableEnd(_table);
            }
            return true;
        }
        refuse(L::backupInvalidFile());
    }

    bool done() const { return _where == Where::Done; }
    bool sawMetadata() const { return _sawMetadata; }

private:
    // A document moves from Top to Root, into Table and Row and back for each list, and ends in
    // Done. Metadata and skipped values do not change this state; _skipDepth follows them instead.
    enum class Where { Top, Root, Table, Row, Done };

    // Inside the metadata value (_skipDepth < 0) or a skipped value (>= 0).
    bool sub() const { return _skipDepth != kNoSub; }

    bool scalar(Json&& v) {
        if (sub()) {
            if (_skipDepth < 0) {
                putMeta([&] { return feed(std::move(v)); }, 0);
                return true;
            }
            // At depth 0 the skipped value is this single scalar, so skipping ends at once. Deeper
            // down it is a member of a skipped list or object, whose closing bracket ends the
            // skipping.
            if (_skipDepth == 0) {
                endSub();
            }
            return true;
        }
        switch (_where) {
        case Where::Top:
            refuse(L::backupInvalidFile());
        case Where::Root:
            refuse(L::backupInvalidTableNotList(BackupMessages::tableLabel(_table)));
        case Where::Table:
            refuse(L::backupInvalidRowNotObject(BackupMessages::tableLabel(_table)));
        case Where::Row:
            storeColumn(std::move(v));
            return true;
        case Where::Done:
            break;
        }
        refuse(L::backupInvalidFile());
    }

    // Passes one scalar on to the metadata builder as the event of its type. Objects and lists
    // arrive through subOpen and subClose, so another type here is answered with false, which
    // putMeta refuses.
    bool feed(Json&& v) {
        switch (v.type()) {
        case Json::value_t::null:
            return _meta->null();
        case Json::value_t::boolean:
            return _meta->boolean(v.get<bool>());
        case Json::value_t::number_integer:
            return _meta->number_integer(v.get<Json::number_integer_t>());
        case Json::value_t::number_unsigned:
            return _meta->number_unsigned(v.get<Json::number_unsigned_t>());
        case Json::value_t::number_float:
            return _meta->number_float(v.get<double>(), {});
        case Json::value_t::string: {
            std::string s = v.get<std::string>();
            return _meta->string(s);
        }
        default:
            return false;
        }
    }

    // Runs one builder event and follows the nesting. For {"a":{}} the depth goes 1, 2, 1, 0, and
    // 0 means the value is complete. A metadata value that is a plain scalar stays at 0 and
    // finishes immediately, to be refused as no object.
    template <typename F>
    void putMeta(F&& f, int depthChange) {
        if (!f()) {
            refuse(L::backupInvalidFile());
        }
        _metaDepth += depthChange;
        if (_metaDepth == 0) {
            finishMetadata();
        }
    }

    bool subOpen(bool object, std::size_t n) {
        if (_skipDepth < 0) {
            putMeta([&] { return object ? _meta->start_object(n) : _meta->start_array(n); }, 1);
            return true;
        }
        // Counts open brackets of a skipped value. For [[1],{}] the depth goes 1, 2, 1, 2, 1, 0,
        // and subClose ends the skipping at 0.
        ++_skipDepth;
        return true;
    }
    bool subClose(bool object) {
        if (_skipDepth < 0) {
            putMeta([&] { return object ? _meta->end_object() : _meta->end_array(); }, -1);
            return true;
        }
        if (--_skipDepth == 0) {
            endSub();
        }
        return true;
    }
    void endSub() { _skipDepth = kNoSub; }

    void finishMetadata() {
        _summary.metadata = _meta->take();
        _meta.reset();
        // Leaves the metadata mode first, so that the next key is read as a name at the root
        // again.
        endSub();
        const Json& m = _summary.metadata;
        if (!m.is_object()) {
            refuse(L::backupInvalidFile());
        }
        const auto version = m.find("backupSchemaVersion");
        if (version == m.end()) {
            refuse(L::backupInvalidFile());
        }
        // The version is checked as soon as the metadata closes, so a backup that names it first
        // is refused before any row is delivered. A version written as "2" or 2.0 is no integer
        // and is refused too; the message quotes at most 40 characters of it.
        const bool integral = version->is_number_integer();
        const qint64 v = integral ? version->get<qint64>() : 0;
        if (!integral || v < BackupStreamReader::kOldestSchemaVersion || v > BackupStreamReader::kNewestSchemaVersion) {
            refuse(L::backupInvalidVersion(QString::fromStdString(version->dump()).left(40)));
        }
    }

    [[noreturn]] void refuseColumn() {
        // Relies on _column being set by key. That holds whenever a value reaches the Row state,
        // because the value of a dropped column is skipped instead.
        refuse(L::backupInvalidColumnType(BackupMessages::tableLabel(_table),
                                          QString::fromStdString(_columns->columns[size_t(_column)].name)));
    }

    bool fits(const Json& v, BackupStreamReader::ColumnKind kind) const {
        using K = BackupStreamReader::ColumnKind;
        switch (v.type()) {
        case Json::value_t::null:
            // Null suits each kind of column; whether the table allows it is not decided here.
            return true;
        case Json::value_t::string:
            return kind == K::Text || kind == K::Loose;
        case Json::value_t::boolean:
            return kind != K::Text;
        case Json::value_t::number_integer: {
            const auto n = v.get<std::int64_t>();
            // Compared as a double because the absolute value of the smallest 64-bit integer does
            // not fit into that type.
            return kind != K::Text && std::fabs(double(n)) <= BackupStreamReader::kMaxMagnitude;
        }
        case Json::value_t::number_unsigned:
            return kind != K::Text && double(v.get<std::uint64_t>()) <= BackupStreamReader::kMaxMagnitude;
        case Json::value_t::number_float: {
            const double d = v.get<double>();
            return kind != K::Text && std::isfinite(d) && std::fabs(d) <= BackupStreamReader::kMaxMagnitude;
        }
        default:
            return false;
        }
    }

    // The place of the current column's value in the row: the value it had
    // earlier in this row (a repeated key takes the last value), else the
    // next place, which keeps the previous row's value when its key is the
    // same, else is made anew.
    Json& slotOfColumn() {
        const auto& column = _columns->columns[size_t(_column)];
        auto& object = _row.get_ref<Json::object_t&>();
        // Places are kept as numbers, not pointers, because adding a value can move the row's
        // storage. Cutting the tail does not disturb them, since places already given lie before
        // _filled.
        int& slot = _slots[size_t(_column)];
        if (slot >= 0) {
            return (object.begin() + slot)->second;
        }
        slot = int(_filled);
        // The name must be compared because the reused row may have other keys or even come from
        // another table.
        if (_filled < object.size() && (object.begin() + std::ptrdiff_t(_filled))->first == column.name) {
            return (object.begin() + std::ptrdiff_t(_filled++))->second;
        }
        // From the first differing key on, the old values are useless. With id, name, price in the
        // old row and id, price in this one, name and price are both removed and price is added
        // anew at place 1.
        object.erase(object.begin() + std::ptrdiff_t(_filled), object.end());
        // Calls the underlying vector directly, because the ordered map's own insertion would
        // search all keys first. The empty slot has already shown that the key is not in the row.
        object.Json::object_t::Container::emplace_back(column.name, nullptr);
        ++_filled;
        return object.back().second;
    }

    void storeColumn(Json&& v) {
        // Checked before a place is taken. The same rule for texts is repeated in storeText, so a
        // change to how strings fit must be made in both.
        if (!fits(v, _columns->columns[size_t(_column)].kind)) {
            refuseColumn();
        }
        slotOfColumn() = std::move(v);
    }

    void storeText(std::string_view text) {
        using K = BackupStreamReader::ColumnKind;
        const K kind = _columns->columns[size_t(_column)].kind;
        if (kind != K::Text && kind != K::Loose) {
            refuseColumn();
        }
        Json& slot = slotOfColumn();
        if (slot.is_string()) {
            // Assigning into the existing string keeps its memory, which saves an allocation for
            // texts that fit into it.
            slot.get_ref<std::string&>().assign(text);
        } else {
            slot = std::string(text);
        }
    }

    // Must differ from -1, which stands for metadata, and from 0 and above, which count the depth
    // of a skipped value.
    static constexpr int kNoSub = -1000;
    static constexpr int kDropped = -1;

    // These are references to the caller's objects, so tables, callbacks, file and summary must
    // outlive the handler. The file is used only to ask how many bytes were read.
    const BackupStreamReader::Tables& _tables;
    const BackupStreamReader::Callbacks& _callbacks;
    const ChunkedFile& _file;
    BackupStreamReader::Summary& _summary;
    std::unordered_map<std::string, QString> _names;

    Where _where = Where::Top;
    int _skipDepth = kNoSub;
    std::optional<OrderedJsonBuilder> _meta;
    int _metaDepth = 0;
    bool _sawMetadata = false;

    QString _table;
    const BackupStreamReader::TableColumns* _columns = nullptr;
    int _column = 0;
    // Kept across rows and tables so that its storage can be reused.
    Json _row;
    std::vector<int> _slots;
    std::size_t _filled = 0; // values of the current row so far
    // The keys of the previous row of the table in their order, with their
    // columns (kDropped for a key the local table lacks).
    std::vector<std::pair<std::string, int>> _keyOrder;
    std::size_t _keyIndex = 0;
    quint32 _rowsSinceProgress = 0;
};
} // namespace

BackupStreamReader::ColumnKind BackupStreamReader::kindOfDeclaredType(const QString& declared) {
    // The tests follow the order of SQLite's affinity rules, and the first match wins: VARCHAR(20)
    // is Text, but FLOATING POINT is Integer because POINT contains INT.
    const QString t = declared.toUpper();
    if (t.contains(QLatin1String("INT"))) {
        return ColumnKind::Integer;
    }
    if (t.contains(QLatin1String("CHAR")) || t.contains(QLatin1String("CLOB")) || t.contains(QLatin1String("TEXT"))) {
        return ColumnKind::Text;
    }
    if (t.contains(QLatin1String("REAL")) || t.contains(QLatin1String("FLOA")) || t.contains(QLatin1String("DOUB"))) {
        return ColumnKind::Real;
    }
    // NUMERIC, DATETIME, BOOLEAN, no type: SQLite keeps texts as they are.
    return ColumnKind::Loose;
}

BackupStreamReader::Tables BackupStreamReader::localTables(QSqlDatabase& db, const QStringList& tables) {
    Tables out;
    for (const QString& table : tables) {
        QSqlQuery q(db);
        if (!q.exec(QStringLiteral("PRAGMA table_info(") + Sql::quoteIdentifier(table) + QLatin1Char(')'))) {
            // A table that cannot be listed is left out, as is one without columns below, which is
            // what SQLite answers for an unknown table. The reader then skips that name in a
            // backup.
            continue;
        }
        TableColumns columns;
        while (q.next()) {
            Column c;
            c.name = q.value(1).toString().toStdString();
            c.kind = kindOfDeclaredType(q.value(2).toString());
            // The size is taken before the column is added, so it equals the column's coming
            // position. The name is copied into the index here because the column is moved away
            // next.
            columns.index.emplace(c.name, int(columns.columns.size()));
            columns.columns.push_back(std::move(c));
        }
        if (!columns.columns.empty()) {
            out.insert(table, std::move(columns));
        }
    }
    return out;
}

BackupStreamReader::Summary BackupStreamReader::read(const QString& path, const Tables& tables,
                                                     const Callbacks& callbacks) {
    if (!QFileInfo(path).isFile()) {
        throw ServiceException(BackupMessages::backupFileNotFound());
    }
    ChunkedFile file(path);
    Summary summary;
    BackupSax sax(tables, callbacks, file, summary);
    // Iterative, so no nesting can run the stack out; numbers are read
    // exactly, texts must be valid UTF-8.
    rapidjson::Reader parser;
    const rapidjson::ParseResult result =
        parser.Parse<rapidjson::kParseIterativeFlag | rapidjson::kParseFullPrecisionFlag |
                     rapidjson::kParseValidateEncodingFlag>(file, sax);
    // The parser's own wording and the byte offset go to the log only; the user gets the general
    // refusal below.
    if (result.IsError()) {
        qWarning().noquote() << "backup: not JSON at byte" << result.Offset() << ":"
                             << rapidjson::GetParseError_En(result.Code());
    }
    // Rows read before the fault have already gone to the callbacks, so a caller may rely on them
    // only once this method has returned.
    if (result.IsError() || !sax.done()) {
        refuse(L::backupInvalidFile());
    }
    // A backup names its version and holds at least one table of this program.
    if (!sax.sawMetadata() || summary.tablesPresent.isEmpty()) {
        refuse(L::backupInvalidFile());
    }
    summary.bytes = file.bytesRead();
    return summary;
}

qint64 BackupStreamReader::textBytes(const QString& path) {
    if (BackupFileNames::isZipPath(path)) {
        try {
            const ZipEntrySource zip(path);
            // Gives the unpacked size, the measure in which bytesRead counts, held to the cap by
            // the constructor. When the archive declares none or cannot be opened, the size of the
            // file itself is returned instead.
            if (zip.declaredSize() >= 0) {
                return zip.declaredSize();
            }
        } catch (const ServiceException&) {
            // Reported when the file is read.
        }
    }
    return QFileInfo(path).size();
}
