// SPDX-License-Identifier: MIT
// Copyright (c) 2026 Corvane developers
#pragma once

#include <zip.h>

#include <cstdint>
#include <exception>
#include <set>
#include <string>
#include <thread>

namespace ziptool {

// The entries of the archive at path whose data no longer match their CRC (or
// cannot be read at all), read on `workers` threads; `entries` is how many the
// archive holds as libzip opened it, and each is named by libzip's index.
// Copying such an entry unread would carry the damage into every later
// archive. Encrypted entries and methods this tool cannot decompress are taken
// as they are. The central directory is read as a stream and the entries'
// data in pieces of a bounded size, shared by the threads through one open
// file (entries of the rarer methods through one libzip archive for all), so
// the check's memory does not grow with the entries, nor with the threads
// beyond a few MiB each.
std::set<zip_uint64_t> damagedEntries(const std::string& path, uint64_t entries, unsigned workers);

// The same check, run beside the write of the new archive: the write waits for
// it only before the new archive would take the old one's place.
class EntryCheck {
public:
    EntryCheck(std::string path, uint64_t entries, unsigned workers);
    ~EntryCheck();
    EntryCheck(const EntryCheck&) = delete;
    EntryCheck& operator=(const EntryCheck&) = delete;

    // Waits for the check: the damaged entries. Throws what the check threw.
    const std::set<zip_uint64_t>& damaged();

private:
    std::set<zip_uint64_t> m_damaged;
    std::exception_ptr m_failure;
    // Last, so that the thread it starts finds the members above already built.
    std::thread m_thread;
};

} // namespace ziptool
