// SPDX-License-Identifier: MIT
// Copyright (c) 2026 Corvane developers
#pragma once

#include <string>
#include <utility>
#include <variant>

namespace platform {

// A failure of an operating-system service, with the system's own reason in words.
struct Error {
    std::string text;
};

// The value of a platform call that can fail. Errors come back as values: nothing
// thrown by this layer ever reaches the code above it.
template <class T> class [[nodiscard]] Result {
public:
    Result(T value) : m_state(std::move(value)) {}
    Result(Error error) : m_state(std::move(error)) {}

    bool ok() const { return std::holds_alternative<T>(m_state); }
    explicit operator bool() const { return ok(); }
    const T& value() const& { return std::get<T>(m_state); }
    T&& value() && { return std::get<T>(std::move(m_state)); }
    const T& operator*() const& { return value(); }
    const T* operator->() const { return &value(); }
    const Error& error() const { return std::get<Error>(m_state); }

private:
    std::variant<T, Error> m_state;
};

struct Done {};
using Status = Result<Done>;

inline Status success() {
    return Done{};
}

// "<what>: <strerror(code)>", the usual shape of a reason shown to the user.
Error systemError(const std::string& what, int code);

} // namespace platform
