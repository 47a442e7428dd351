// SPDX-License-Identifier: MIT
// Copyright (c) 2026 Corvane developers
#pragma once

#include "ziptool/disk/native_file.h"

#include <cstdint>
#include <vector>

namespace ziptool {

// Writes to an open file through a buffer of about 1 MiB. A large entry's local
// header is written again once its data are written; while that header is
// still in the buffer, going back costs nothing, and once it has been written
// out, it is patched in place. For the archive, writeback to the disk starts
// only for what lies well behind the position, so that the flush before the
// rename finds little to wait for and nothing is written out twice; a scratch
// file that is read back and thrown away is never written out on purpose.
class BufferedFile {
public:
    enum class Writeback { Start, Never };
    explicit BufferedFile(const NativeFile& file, Writeback writeback = Writeback::Start)
        : m_file(file), m_writeback(writeback) {
        m_buffer.reserve(batchSize);
    }

    // Each returns false on a failure of the system (lastSystemError tells).
    bool write(const uint8_t* data, uint64_t length);
    bool seek(uint64_t position);
    bool flush();

    uint64_t position() const { return m_position; }
    uint64_t size() const { return m_size; }

private:
    static constexpr uint64_t batchSize = 1u << 20;
    static constexpr uint64_t writebackDistance = 8u << 20;

    bool writeOut(const uint8_t* data, uint64_t length, uint64_t at);
    void startWriteback();

    const NativeFile& m_file;
    Writeback m_writeback;
    std::vector<uint8_t> m_buffer; // the file's bytes from m_bufferStart on
    uint64_t m_bufferStart = 0;
    uint64_t m_position = 0;
    uint64_t m_size = 0;        // the file's length, buffer included
    uint64_t m_writtenBack = 0; // writeback started for everything before this
};

} // namespace ziptool
