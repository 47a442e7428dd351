// SPDX-License-Identifier: MIT
// Copyright (c) 2026 Corvane developers
#include "platform/win32/unique_handle.h"

#define WIN32_LEAN_AND_MEAN
#define NOMINMAX 1
#include <windows.h>

namespace platform::win32 {

void closeKernelHandle(void* handle) {
    ::CloseHandle(handle);
}

void closeFindHandle(void* handle) {
    ::FindClose(handle);
}

} // namespace platform::win32
