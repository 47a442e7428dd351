// SPDX-License-Identifier: MIT
// Copyright (c) 2026 Corvane developers
//
// libFuzzer target: whatever lies at the zip path, the zip tool's own reading of
// an old archive must end in an answer, never in a crash, a hang or an
// allocation sized by a number read from the file. It goes where an update
// goes: the quick look at the central directory, the times each entry keeps,
// and the check of every entry's data.
#include "ziptool/archive_index.h"
#include "ziptool/entry_check.h"
#include "ziptool/zip_archive.h"

#include <zip.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <sys/mman.h>
#include <unistd.h>
#include <vector>

namespace {

// The input as a file, in memory: nothing touches the disk.
class MemoryFile {
public:
    MemoryFile(const uint8_t* data, size_t size) : m_fd(::memfd_create("archive", MFD_CLOEXEC)) {
        size_t done = 0;
        while (m_fd >= 0 && done < size) {
            const ssize_t wrote = ::write(m_fd, data + done, size - done);
            if (wrote <= 0)
                std::abort();
            done += static_cast<size_t>(wrote);
        }
    }
    ~MemoryFile() {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    MemoryFile(const MemoryFile&) = delete;
    MemoryFile& operator=(const MemoryFile&) = delete;

    std::string path() const { return "/proc/self/fd/" + std::to_string(m_fd); }

private:
    int m_fd;
};

const ziptool::Scan& someFiles() {
    static const ziptool::Scan scan = [] {
        ziptool::Scan made;
        made.root = "/nonexistent";
        made.add("letter.txt", 0, false, 20000, 1700000000);
        made.add("Photos/", 0, true, 0, 1700000000);
        made.add("Photos/holiday.jpg", 0, false, 50000, -302486400);
        return made;
    }();
    return scan;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const MemoryFile file(data, size);
    const std::string path = file.path();
    static_cast<void>(ziptool::archiveHoldsUnchanged(path, someFiles()));

    const ziptool::Archive archive(zip_open(path.c_str(), ZIP_RDONLY, nullptr));
    if (!archive)
        return 0;
    std::vector<zip_uint64_t> every;
    for (zip_int64_t i = 0; i < zip_get_num_entries(archive.get(), 0); ++i) {
        const auto index = static_cast<zip_uint64_t>(i);
        zip_stat_t st;
        if (zip_stat_index(archive.get(), index, 0, &st) != 0)
            continue;
        static_cast<void>(
            ziptool::timeMatches(ziptool::storedTimeOf(archive.get(), index, st), 1700000000));
        every.push_back(index);
    }
    static_cast<void>(ziptool::damagedEntries(path, every, 1));
    return 0;
}
