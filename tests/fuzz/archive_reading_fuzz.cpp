// SPDX-License-Identifier: MIT
// Copyright (c) 2026 Corvane developers
//
// libFuzzer target: whatever lies at the zip path, the zip tool's own reading of
// an old archive must end in an answer, never in a crash, a hang or an
// allocation sized by a number read from the file. It goes where an update
// goes: the directory indexed, each entry found by its name and by others,
// its times read; the check of every entry's data; and the copy of every
// entry, as an update copies those it keeps, into a new archive in memory.
#include "ziptool/read/directory_reader.h"
#include "ziptool/read/entry_check.h"
#include "ziptool/read/old_directory.h"
#include "ziptool/update/entry_copy.h"

#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <sys/mman.h>
#include <unistd.h>
#include <variant>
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
    ziptool::NativeFile open() const { return ziptool::NativeFile(::dup(m_fd)); }

private:
    int m_fd;
};

// Names a source holds, one of them no UTF-8.
constexpr const char* someNames[] = {"letter.txt", "Photos/", "Photos/holiday.jpg", "caf\xe9.txt"};

// Each entry copied as an update keeps it, until the first that cannot be.
void copyEveryEntry(const ziptool::NativeFile& opened, uint64_t size) {
    const std::optional<ziptool::DirectoryPlace> place = ziptool::findDirectory(opened, size);
    if (!place)
        return;
    const MemoryFile copy(nullptr, 0);
    const ziptool::NativeFile to = copy.open();
    // A directory that outgrows memory goes nowhere: its file cannot be made.
    ziptool::ZipWriter stream(
        to, [] { return platform::Result<ziptool::TemporaryArchive>(platform::Error{"none"}); },
        "C:\\archive.zip");
    ziptool::DirectoryReader reader(opened, *place);
    ziptool::ReadAhead ahead(opened, size);
    while (const std::optional<ziptool::DirectoryRecord> record = reader.next())
        if (!ziptool::copyEntry(ahead, *record, stream, "C:\\archive.zip"))
            return;
    static_cast<void>(stream.finish({}));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const MemoryFile file(data, size);
    const ziptool::NativeFile opened = file.open();
    const std::optional<ziptool::FileStatus> status = ziptool::statusOf(opened);
    if (!status)
        std::abort();
    auto read = ziptool::OldDirectory::read(opened, status->size);
    auto* directory = std::get_if<ziptool::OldDirectory>(&read);
    if (directory == nullptr)
        return 0;
    for (const char* name : someNames)
        static_cast<void>(directory->locate(name));
    for (uint64_t index = 0; index < directory->entries(); ++index) {
        const std::optional<ziptool::DirectoryRecord> record = directory->record(index);
        if (!record)
            continue;
        const std::string name(record->name);
        static_cast<void>(ziptool::timeMatches(directory->storedTime(*record), 1700000000));
        static_cast<void>(directory->locate(name));
    }
    static_cast<void>(directory->comment());
    static_cast<void>(ziptool::damagedEntries(file.path(), directory->entries(), 1));
    copyEveryEntry(opened, status->size);
    return 0;
}
