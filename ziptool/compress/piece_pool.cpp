// SPDX-License-Identifier: MIT
// Copyright (c) 2026 Corvane developers
#include "ziptool/compress/piece_pool.h"

namespace ziptool {

PieceBuffer& PieceBuffer::operator=(PieceBuffer&& other) noexcept {
    if (this != &other) {
        giveBack();
        m_bytes = std::move(other.m_bytes);
        m_pool = std::move(other.m_pool);
    }
    return *this;
}

void PieceBuffer::giveBack() {
    if (m_pool)
        m_pool->giveBack(std::move(m_bytes));
    m_pool.reset();
    m_bytes = {};
}

PieceBuffer PiecePool::take() {
    std::vector<uint8_t> bytes;
    {
        const std::lock_guard lock(m_mutex);
        if (!m_free.empty()) {
            bytes = std::move(m_free.back());
            m_free.pop_back();
        } else {
            m_free.reserve(m_made + 1);
            ++m_made;
        }
    }
    // Made outside the lock: the first use of each faults its pages in.
    if (bytes.capacity() < m_capacity)
        bytes.reserve(m_capacity);
    bytes.clear();
    return PieceBuffer(std::move(bytes), shared_from_this());
}

size_t PiecePool::made() const {
    const std::lock_guard lock(m_mutex);
    return m_made;
}

// The list has room for every buffer made, reserved as each is made, so that
// handing one back allocates nothing and cannot fail.
void PiecePool::giveBack(std::vector<uint8_t> bytes) {
    const std::lock_guard lock(m_mutex);
    if (bytes.capacity() < m_capacity)
        return; // never one of ours
    m_free.push_back(std::move(bytes));
}

} // namespace ziptool
