// SPDX-License-Identifier: MIT
// Copyright (c) 2026 Corvane developers
#pragma once

#include <utility>

namespace platform::win32 {

// Windows' handles are pointers; which call closes one depends on what opened it.
void closeKernelHandle(void* handle);
void closeFindHandle(void* handle);

// Owns one handle and closes it when it goes. Null and INVALID_HANDLE_VALUE both
// mean none, since Windows' calls return one or the other on failure.
template <void (*Close)(void*)> class UniqueHandle {
public:
    UniqueHandle() = default;
    explicit UniqueHandle(void* handle) : m_handle(handle) {}
    UniqueHandle(UniqueHandle&& other) noexcept
        : m_handle(std::exchange(other.m_handle, nullptr)) {}
    UniqueHandle& operator=(UniqueHandle&& other) noexcept {
        if (this != &other)
            reset(std::exchange(other.m_handle, nullptr));
        return *this;
    }
    UniqueHandle(const UniqueHandle&) = delete;
    UniqueHandle& operator=(const UniqueHandle&) = delete;
    ~UniqueHandle() { reset(); }

    bool valid() const { return m_handle != nullptr && m_handle != invalid(); }
    void* get() const { return m_handle; }
    void reset(void* handle = nullptr) {
        if (valid())
            Close(m_handle);
        m_handle = handle;
    }

private:
    // INVALID_HANDLE_VALUE, which <windows.h> defines as ((HANDLE)(LONG_PTR)-1).
    static void* invalid() { return reinterpret_cast<void*>(static_cast<long long>(-1)); }

    void* m_handle = nullptr;
};

using KernelHandle = UniqueHandle<closeKernelHandle>;
using FindFileHandle = UniqueHandle<closeFindHandle>;

} // namespace platform::win32
