// SPDX-License-Identifier: MIT
// Copyright (c) 2026 Corvane developers
#include "support/file_size_limit.h"

namespace testing_support {

FileSizeLimit::FileSizeLimit(uint64_t) {}

FileSizeLimit::~FileSizeLimit() = default;

std::string FileSizeLimit::unsupported() {
    return "Windows has no per-process file size limit to fail a write as a full disk does";
}

} // namespace testing_support
