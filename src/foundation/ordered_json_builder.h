#pragma once

#include "foundation/ordered_json.h"

#include <QString>
#include <string>
#include <unordered_map>
#include <vector>

// Builds an OrderedJson value from the events of nlohmann's SAX parser in
// time linear in the text. nlohmann's own ordered_json parser looks every new
// key up in the object's key list, which makes an object of n keys cost n²;
// here each open object keeps a hash of its keys. A duplicate key keeps its
// first position and takes the last value, as nlohmann's parser does.
class OrderedJsonBuilder {
public:
    using Json = OrderedJson;
    using number_integer_t = Json::number_integer_t;
    using number_unsigned_t = Json::number_unsigned_t;
    using number_float_t = Json::number_float_t;
    using string_t = Json::string_t;
    using binary_t = Json::binary_t;

    explicit OrderedJsonBuilder(int maxDepth = JsonText::kMaxDepth) : _maxDepth(maxDepth) {}

    bool null() { return put(Json(nullptr)); }
    bool boolean(bool v) { return put(Json(v)); }
    bool number_integer(number_integer_t v) { return put(Json(v)); }
    bool number_unsigned(number_unsigned_t v) { return put(Json(v)); }
    bool number_float(number_float_t v, const string_t&) { return put(Json(v)); }
    bool string(string_t& v) { return put(Json(std::move(v))); }
    bool binary(binary_t& v) { return put(Json::binary(std::move(v))); }
    bool start_object(std::size_t) { return open(Json::object()); }
    bool start_array(std::size_t) { return open(Json::array()); }
    bool key(string_t& k) {
        _stack.back().pendingKey = std::move(k);
        return true;
    }
    bool end_object() { return close(); }
    bool end_array() { return close(); }
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception& ex) {
        _error = QString::fromUtf8(ex.what());
        return false;
    }

    // True once one whole value has been read.
    bool complete() const { return _done; }
    Json take() { return std::move(_root); }
    const QString& error() const { return _error; }

private:
    struct Frame {
        Json* value = nullptr;
        std::unordered_map<std::string, std::size_t> keys;
        std::string pendingKey;
    };

    // Places a finished value in the open container (or as the root) and
    // returns where it now lives.
    Json* place(Json&& v) {
        if (_stack.empty()) {
            _root = std::move(v);
            return &_root;
        }
        Frame& top = _stack.back();
        if (top.value->is_array()) {
            auto& array = top.value->get_ref<Json::array_t&>();
            array.push_back(std::move(v));
            return &array.back();
        }
        auto& object = top.value->get_ref<Json::object_t&>();
        const auto found = top.keys.find(top.pendingKey);
        if (found != top.keys.end()) {
            Json& slot = (object.begin() + std::ptrdiff_t(found->second))->second;
            slot = std::move(v);
            return &slot;
        }
        top.keys.emplace(top.pendingKey, object.size());
        object.Json::object_t::Container::emplace_back(std::move(top.pendingKey), std::move(v));
        return &object.back().second;
    }
    bool put(Json&& v) {
        place(std::move(v));
        if (_stack.empty()) {
            _done = true;
        }
        return true;
    }
    bool open(Json&& container) {
        if (int(_stack.size()) >= _maxDepth) {
            _error = QStringLiteral("nesting deeper than %1 levels").arg(_maxDepth);
            return false;
        }
        Json* where = place(std::move(container));
        _stack.push_back(Frame{where, {}, {}});
        return true;
    }
    bool close() {
        _stack.pop_back();
        if (_stack.empty()) {
            _done = true;
        }
        return true;
    }

    int _maxDepth;
    Json _root;
    std::vector<Frame> _stack;
    bool _done = false;
    QString _error;
};
