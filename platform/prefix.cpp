// SPDX-License-Identifier: MIT
// Copyright (c) 2026 Corvane developers
#include "platform/prefix.h"

#include <utility>

namespace platform {

// Opens a prefix by making the default layout only where root has none, then loading it, so the
// caller gets a loaded Prefix or the first error.
Prefix::Prefix(std::string root) : m_root(std::move(root)) {}

Result<Prefix> Prefix::openOrCreate(const std::string& root, const PrefixOwner& owner) {
    Prefix prefix(root);
    if (!hasLayout(root)) {
        if (Status made = createDefaultLayout(root, owner); !made)
            return made.error();
    }
    if (Status loaded = prefix.load(); !loaded)
        return loaded.error();
    return prefix;
}

} // namespace platform
