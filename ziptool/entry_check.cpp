// SPDX-License-Identifier: MIT
// Copyright (c) 2026 Corvane developers
#include "ziptool/entry_check.h"

#include "ziptool/worker_threads.h"
#include "ziptool/zip_archive.h"

#include <algorithm>
#include <mutex>

namespace ziptool {

namespace {

// libzip checks the CRC itself when it reaches an entry's end.
bool intact(zip_t* archive, zip_uint64_t index, std::vector<uint8_t>& buffer) {
    zip_stat_t st;
    if (zip_stat_index(archive, index, 0, &st) != 0)
        return false;
    if ((st.valid & ZIP_STAT_ENCRYPTION_METHOD) != 0 && st.encryption_method != ZIP_EM_NONE)
        return true;
    if ((st.valid & ZIP_STAT_COMP_METHOD) != 0 &&
        !zip_compression_method_supported(static_cast<zip_int32_t>(st.comp_method), 0))
        return true;
    zip_file_t* file = zip_fopen_index(archive, index, 0);
    if (file == nullptr)
        return false;
    zip_int64_t got = 0;
    while ((got = zip_fread(file, buffer.data(), buffer.size())) > 0) {
    }
    zip_fclose(file);
    return got == 0;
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
        std::vector<uint8_t> buffer(1u << 20);
        for (size_t i = first; i < indices.size(); i += step) {
            if (archive && intact(archive.get(), indices[i], buffer))
                continue;
            const std::lock_guard lock(mutex);
            damaged.insert(indices[i]);
        }
    });
    return damaged;
}

} // namespace ziptool
