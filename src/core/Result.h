#pragma once
// Failures are values: an operation that can fail returns Result<T> (or Result<void>)
// holding either its value or an Error with a message meant for the log and the user.
//
// A result always says which it is: from a value (or success()) it succeeded, from an Error
// (or failure()) it failed. There is no empty result: `return {}` does not compile, so a path
// that forgot to decide cannot pass for either.
#include <QString>
#include <optional>
#include <type_traits>
#include <utility>
#include <variant>

namespace korvane {

struct Error {
    QString message;
    int code = 0;
};

template <typename T>
class [[nodiscard]] Result {
public:
    Result() = delete;
    Result(T value) : m_data(std::in_place_index<0>, std::move(value)) {}
    Result(Error error) : m_data(std::in_place_index<1>, std::move(error)) {}
    static Result success(T value) { return Result(std::move(value)); }
    static Result failure(Error error) { return Result(std::move(error)); }

    bool ok() const { return m_data.index() == 0; }
    explicit operator bool() const { return ok(); }

    const T& value() const& { return std::get<0>(m_data); }
    T& value() & { return std::get<0>(m_data); }
    T&& value() && { return std::get<0>(std::move(m_data)); }
    const T& operator*() const& { return value(); }
    const T* operator->() const { return &value(); }
    T valueOr(T fallback) const { return ok() ? value() : std::move(fallback); }

    const Error& error() const { return std::get<1>(m_data); }

    /// The value turned by `f`, or the same error.
    template <typename F>
    auto map(F&& f) const& -> Result<std::invoke_result_t<F, const T&>>
    {
        if (!ok())
            return error();
        return f(value());
    }

private:
    std::variant<T, Error> m_data;
};

template <>
class [[nodiscard]] Result<void> {
public:
    Result() = delete;
    Result(Error error) : m_error(std::move(error)) {}
    static Result success() { return Result(Succeeded{}); }
    static Result failure(Error error) { return Result(std::move(error)); }
    /// Whether `other` succeeded, without its value.
    template <typename T>
    static Result outcomeOf(const Result<T>& other)
    {
        return other.ok() ? success() : failure(other.error());
    }

    bool ok() const { return !m_error.has_value(); }
    explicit operator bool() const { return ok(); }
    const Error& error() const { return *m_error; }

private:
    struct Succeeded {};
    explicit Result(Succeeded) {}

    std::optional<Error> m_error;
};

} // namespace korvane
