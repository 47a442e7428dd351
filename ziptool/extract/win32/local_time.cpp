// SPDX-License-Identifier: MIT
// Copyright (c) 2026 Corvane developers
#include "ziptool/extract/local_time.h"

namespace ziptool {

bool localTimeOf(int64_t seconds, std::tm& local) {
    const auto time = static_cast<time_t>(seconds);
    return ::localtime_s(&local, &time) == 0;
}

} // namespace ziptool
