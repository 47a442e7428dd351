// SPDX-License-Identifier: MIT
// Copyright (c) 2026 Corvane developers
#include "ziptool/entry_check.h"

#include "ziptool/worker_threads.h"
#include "ziptool/zip_archive.h"

#include <libdeflate.h>

#include <algorithm>
#include <memory>
#include <mutex>

namespace ziptool {

namespace {

// Entries up to this size are inflated whole by libdeflate, which is about
// three times as fast as zlib; larger ones stream through libzip.
constexpr zip_uint64_t wholeEntryLimit = 16u << 20;

struct Buffers {
    std::vector<uint8_t> raw;
    std::vector<uint8_t> plain;
    std::unique_ptr<libdeflate_decompressor, void (*)(libdeflate_decompressor*)> inflater{
        libdeflate_alloc_decompressor(), &libdeflate_free_decompressor};
};

// The entry's data as they lie in the archive, compressed.
bool readRaw(zip_t* archive, zip_uint64_t index, std::vector<uint8_t>& raw, zip_uint64_t size) {
    zip_file_t* file = zip_fopen_index(archive, index, ZIP_FL_COMPRESSED);
    if (file == nullptr)
        return false;
    raw.resize(size);
    const zip_int64_t got = zip_fread(file, raw.data(), size);
    zip_fclose(file);
    return got == static_cast<zip_int64_t>(size);
}

// libzip checks the CRC itself when it reaches an entry's end.
bool intactStreamed(zip_t* archive, zip_uint64_t index, std::vector<uint8_t>& buffer) {
    zip_file_t* file = zip_fopen_index(archive, index, 0);
    if (file == nullptr)
        return false;
    buffer.resize(1u << 20);
    zip_int64_t got = 0;
    while ((got = zip_fread(file, buffer.data(), buffer.size())) > 0) {
    }
    zip_fclose(file);
    return got == 0;
}

bool intact(zip_t* archive, zip_uint64_t index, Buffers& buffers) {
    zip_stat_t st;
    if (zip_stat_index(archive, index, 0, &st) != 0)
        return false;
    if ((st.valid & ZIP_STAT_ENCRYPTION_METHOD) != 0 && st.encryption_method != ZIP_EM_NONE)
        return true; // its CRC is of data only the password holder can see
    const bool whole = st.size <= wholeEntryLimit && st.comp_size <= wholeEntryLimit;
    if (st.comp_method == ZIP_CM_STORE && whole) {
        return readRaw(archive, index, buffers.raw, st.comp_size) &&
               libdeflate_crc32(0, buffers.raw.data(), buffers.raw.size()) == st.crc;
    }
    if (st.comp_method == ZIP_CM_DEFLATE && whole && buffers.inflater) {
        if (!readRaw(archive, index, buffers.raw, st.comp_size))
            return false;
        buffers.plain.resize(st.size);
        size_t produced = 0;
        return libdeflate_deflate_decompress(
                   buffers.inflater.get(), buffers.raw.data(), buffers.raw.size(),
                   buffers.plain.data(), buffers.plain.size(), &produced) == LIBDEFLATE_SUCCESS &&
               produced == st.size && libdeflate_crc32(0, buffers.plain.data(), produced) == st.crc;
    }
    if (!zip_compression_method_supported(static_cast<zip_int32_t>(st.comp_method), 0))
        return true; // no way to tell here; copied as it is
    return intactStreamed(archive, index, buffers.plain);
}

} // namespace

std::set<zip_uint64_t> damagedEntries(const std::string& path,
                                      const std::vector<zip_uint64_t>& indices, unsigned workers) {
    std::set<zip_uint64_t> damaged;
    if (indices.empty())
        return damaged;
    std::mutex mutex;
    const auto count =
        static_cast<unsigned>(std::clamp<size_t>(workers, 1, std::max<size_t>(indices.size(), 1)));
    runOnWorkers(count, [&](unsigned first, unsigned step) {
        // Each thread reads through an archive of its own: libzip's are not shared.
        const Archive archive(zip_open(path.c_str(), ZIP_RDONLY, nullptr));
        Buffers buffers;
        for (size_t i = first; i < indices.size(); i += step) {
            if (archive && intact(archive.get(), indices[i], buffers))
                continue;
            const std::lock_guard lock(mutex);
            damaged.insert(indices[i]);
        }
    });
    return damaged;
}

EntryCheck::EntryCheck(std::string path, unsigned workers)
    : m_thread([this, path = std::move(path), workers] {
          try {
              std::vector<zip_uint64_t> every;
              if (const Archive archive{zip_open(path.c_str(), ZIP_RDONLY, nullptr)}) {
                  for (zip_int64_t i = 0; i < zip_get_num_entries(archive.get(), 0); ++i)
                      every.push_back(static_cast<zip_uint64_t>(i));
              }
              m_damaged = damagedEntries(path, every, workers);
          } catch (...) {
              m_failure = std::current_exception();
          }
      }) {}

EntryCheck::~EntryCheck() {
    if (m_thread.joinable())
        m_thread.join();
}

const std::set<zip_uint64_t>& EntryCheck::damaged() {
    if (m_thread.joinable())
        m_thread.join();
    if (m_failure)
        std::rethrow_exception(m_failure);
    return m_damaged;
}

} // namespace ziptool
