#pragma once

#include <QString>
#include <cassert>
#include <utility>
#include <variant>

namespace ps {

// Marks a value as the error of a Result, as std::unexpected does.
template <typename E>
struct Unexpected {
    E error;
};

// Why an operation of the program failed, in words a user or a log can read.
inline Unexpected<QString> fail(QString text)
{
    return {std::move(text)};
}

// The value of an operation, or why it has none: the program's own functions return this
// instead of a bool with an out-parameter or an exception. Shaped like std::expected so that
// it can be replaced by it once the compilers we build with have it.
template <typename T, typename E = QString>
class [[nodiscard]] Result {
public:
    Result(T value) : m_state(std::in_place_index<0>, std::move(value)) {}
    template <typename G>
    Result(Unexpected<G> error) : m_state(std::in_place_index<1>, std::move(error.error))
    {
    }

    bool has_value() const { return m_state.index() == 0; }
    explicit operator bool() const { return has_value(); }

    T& value() & { return checked(); }
    const T& value() const& { return const_cast<Result*>(this)->checked(); }
    T&& value() && { return std::move(checked()); }
    T& operator*() & { return checked(); }
    const T& operator*() const& { return const_cast<Result*>(this)->checked(); }
    T* operator->() { return &checked(); }
    const T* operator->() const { return &const_cast<Result*>(this)->checked(); }

    template <typename U>
    T value_or(U&& fallback) const&
    {
        return has_value() ? std::get<0>(m_state) : T(std::forward<U>(fallback));
    }

    const E& error() const
    {
        assert(!has_value());
        return std::get<1>(m_state);
    }

private:
    T& checked()
    {
        assert(has_value());
        return std::get<0>(m_state);
    }

    std::variant<T, E> m_state;
};

// An operation that gives nothing back but may fail.
template <typename E>
class [[nodiscard]] Result<void, E> {
public:
    Result() = default;
    template <typename G>
    Result(Unexpected<G> error) : m_error(std::move(error.error)), m_failed(true)
    {
    }

    bool has_value() const { return !m_failed; }
    explicit operator bool() const { return has_value(); }
    const E& error() const
    {
        assert(m_failed);
        return m_error;
    }

private:
    E m_error{};
    bool m_failed = false;
};

using Status = Result<void>;

} // namespace ps
