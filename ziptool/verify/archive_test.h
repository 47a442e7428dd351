// SPDX-License-Identifier: MIT
// Copyright (c) 2026 Corvane developers
#pragma once

#include "platform/result.h"

#include <cstdint>
#include <string>
#include <vector>

namespace ziptool {

// One entry -T found wanting, and why.
struct DamagedEntry {
    uint64_t index = 0; // in the directory
    std::string name;   // the bytes its record holds
    std::string reason;
};

struct TestOutcome {
    uint64_t entries = 0;
    // What is wrong with the archive as a whole, where its entries can still be
    // tested: bytes after its end record, which no zip file holds.
    std::string archiveProblem;
    // In the directory's order; empty when every entry is sound.
    std::vector<DamagedEntry> damaged;
    // Entries whose data this tool cannot read (encrypted, Deflate64): not
    // known to be sound, so named with the damaged, but not damaged either.
    std::vector<DamagedEntry> unchecked;
};

// Tests every entry of the archive at hostPath, as the update and the extraction
// read it: its record against the file's size and its Zip64 field, its local
// header against its record, and its data decompressed against its sizes and CRC.
// The directory is read once, as a stream, and its entries handed in small
// batches to `workers` threads that each read their entries' data in pieces
// of a bounded size, so memory stays flat however many or large the entries.
// An error when the file is no archive at all, or its directory does not hold
// what its end record says.
platform::Result<TestOutcome> testArchive(const std::string& hostPath, unsigned workers);

} // namespace ziptool
