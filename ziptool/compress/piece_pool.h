// SPDX-License-Identifier: MIT
// Copyright (c) 2026 Corvane developers
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

namespace ziptool {

class PiecePool;

// A piece's bytes, read or compressed, that go back to their pool when they
// go, whichever thread lets them go: the writer hands a written piece back to
// the workers instead of freeing what another thread made. Without a pool
// (small data) they are freed as any vector is.
class PieceBuffer {
public:
    PieceBuffer() = default;
    PieceBuffer(std::vector<uint8_t> bytes, std::shared_ptr<PiecePool> pool)
        : m_bytes(std::move(bytes)), m_pool(std::move(pool)) {}
    PieceBuffer(PieceBuffer&& other) noexcept = default;
    PieceBuffer& operator=(PieceBuffer&& other) noexcept;
    PieceBuffer(const PieceBuffer&) = delete;
    PieceBuffer& operator=(const PieceBuffer&) = delete;
    ~PieceBuffer() { giveBack(); }

    std::vector<uint8_t>& bytes() { return m_bytes; }
    const uint8_t* data() const { return m_bytes.data(); }
    uint8_t* data() { return m_bytes.data(); }
    size_t size() const { return m_bytes.size(); }
    // Within the capacity a pooled buffer was made with, nothing is allocated.
    void resize(size_t size) { m_bytes.resize(size); }

private:
    void giveBack();

    std::vector<uint8_t> m_bytes;
    std::shared_ptr<PiecePool> m_pool;
};

// Buffers of one capacity, made as the pipeline first needs them and kept
// until it ends: once each has been used, none is allocated, faulted in or
// freed again, and what the pipeline holds is the most it ever held at once.
class PiecePool : public std::enable_shared_from_this<PiecePool> {
public:
    explicit PiecePool(size_t capacity) : m_capacity(capacity) {}

    size_t capacity() const { return m_capacity; }
    // An empty buffer with room for the capacity.
    PieceBuffer take();
    // How many buffers the pool has made.
    size_t made() const;

private:
    friend class PieceBuffer;
    void giveBack(std::vector<uint8_t> bytes);

    const size_t m_capacity;
    mutable std::mutex m_mutex;
    std::vector<std::vector<uint8_t>> m_free;
    size_t m_made = 0;
};

} // namespace ziptool
