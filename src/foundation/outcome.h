#pragma once

#include <exception>
#include <functional>
#include <optional>
#include <utility>

// What an asynchronous operation ended with: its value, or the exception it
// failed with. value() hands the value back or throws that exception again,
// so a caller's answer reads like the catch blocks of a direct call.
template <class T>
class Outcome {
public:
    static Outcome success(T value) {
        Outcome o;
        o._value.emplace(std::move(value));
        return o;
    }
    static Outcome failure(std::exception_ptr error) {
        Outcome o;
        o._error = std::move(error);
        return o;
    }
    // Inside a catch block: the exception being handled.
    static Outcome current() { return failure(std::current_exception()); }

    // Runs work and keeps what it returned or threw.
    template <class F>
    static Outcome of(F&& work) {
        try {
            return success(work());
        } catch (...) {
            return current();
        }
    }

    bool ok() const { return _value.has_value(); }
    const T& value() const {
        if (_error) {
            std::rethrow_exception(_error);
        }
        return *_value;
    }
    std::exception_ptr error() const { return _error; }

private:
    Outcome() = default;
    std::optional<T> _value;
    std::exception_ptr _error;
};

// The answer of an asynchronous operation; called once, on the thread that
// started it.
template <class T>
using Reply = std::function<void(const Outcome<T>&)>;

// For operations that give nothing back but success.
struct Done {};
