// SPDX-License-Identifier: MIT
// Copyright (c) 2026 Corvane developers
#pragma once

#include "platform/result.h"
#include "ziptool/disk/spool.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace ziptool {

// Items kept in a spool in the order they were added: however many a run
// keeps, the list takes the same memory. Format says how an item becomes a
// record and is read back; it knows the items, this the spool:
//   using Item = ...;
//   static platform::Status append(std::vector<uint8_t>& record, const Item&);
//   static std::optional<Item> read(Spool::Reader&); // none on a failure to read
template <typename Format> class SpooledList {
public:
    using Item = typename Format::Item;

    explicit SpooledList(Spool::MakeFile makeFile = {}, std::string failure = {})
        : m_spool(std::make_unique<Spool>(std::move(makeFile), std::move(failure), spoolInMemory)) {
    }

    // A failure to keep an item is kept, and ends the list: close() returns it too.
    platform::Status add(const Item& item) {
        if (m_failure)
            return *m_failure;
        m_record.clear();
        platform::Status kept = Format::append(m_record, item);
        if (kept)
            kept = m_spool->append(m_record);
        if (!kept) {
            m_failure = kept.error();
            return kept;
        }
        ++m_count;
        return platform::success();
    }
    // All are in: readers may start.
    platform::Status close() {
        if (m_failure)
            return *m_failure;
        return m_spool->close();
    }
    uint64_t size() const { return m_count; }
    bool empty() const { return m_count == 0; }

    class Reader {
    public:
        explicit Reader(const SpooledList& list) : m_spool(*list.m_spool) {}
        // The next item, what it points to valid until the next call; none at
        // the end or on a failure to read the list (error() tells).
        std::optional<Item> next() {
            if (m_spool.atEnd())
                return std::nullopt;
            return Format::read(m_spool);
        }
        const std::optional<platform::Error>& error() const { return m_spool.error(); }

    private:
        Spool::Reader m_spool;
    };

private:
    std::unique_ptr<Spool> m_spool;
    uint64_t m_count = 0;
    std::optional<platform::Error> m_failure;
    std::vector<uint8_t> m_record; // the one being made
};

} // namespace ziptool
