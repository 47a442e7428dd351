// SPDX-License-Identifier: MIT
// Copyright (c) 2026 Corvane developers
#pragma once

#include <zip.h>

#include <set>
#include <string>
#include <vector>

namespace ziptool {

// The entries among `indices` of the archive at path whose data no longer match
// their CRC (or cannot be read at all), read on `workers` threads. Copying such
// an entry unread would carry the damage into every later archive. Encrypted
// entries and methods this tool cannot decompress are taken as they are.
std::set<zip_uint64_t> damagedEntries(const std::string& path,
                                      const std::vector<zip_uint64_t>& indices, unsigned workers);

} // namespace ziptool
