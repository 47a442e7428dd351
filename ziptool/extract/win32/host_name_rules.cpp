// SPDX-License-Identifier: MIT
// Copyright (c) 2026 Corvane developers
#include "ziptool/extract/entry_name.h"

namespace ziptool {

NameRules hostNameRules() {
    return NameRules::Windows;
}

} // namespace ziptool
