// SPDX-License-Identifier: MIT
// Copyright (c) 2026 Corvane developers
//
// libFuzzer target: whatever lies at the zip path, the zip tool's own reading of
// an old archive must end in an answer, never in a crash, a hang or an
// allocation sized by a number read from the file. It goes where an update
// goes: the directory indexed, each entry found by its name and by others,
// its times read; the check of every entry's data; and the copy of every
// entry, as an update copies those it keeps, into a new archive in memory. Then
// where a restore goes: the listing, and the extraction of every entry into a
// scratch folder, twice (the second by Windows' name rules, replacing what the
// first restored), after which the folder around it must hold it alone.
#include "ziptool/extract/entry_listing.h"
#include "ziptool/extract/extraction.h"
#include "ziptool/read/directory_reader.h"
#include "ziptool/read/entry_check.h"
#include "ziptool/read/old_directory.h"
#include "ziptool/update/entry_copy.h"

#include <cstdint>
#include <cstdlib>
#include <dirent.h>
#include <ftw.h>
#include <memory>
#include <optional>
#include <sstream>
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

int removeEntry(const char* path, const struct stat*, int, FTW*) {
    return ::remove(path);
}

void removeTree(const std::string& path) {
    ::nftw(path.c_str(), removeEntry, 16, FTW_DEPTH | FTW_PHYS);
}

// The folder the scratch folder is made in, one for each input: libFuzzer
// may end the process without running what exit runs.
std::string madeAround() {
    std::string name = "/tmp/corvane-fuzz-XXXXXX";
    if (::mkdtemp(name.data()) == nullptr)
        std::abort();
    return name;
}

// Whether the folder holds nothing but `only`.
bool holdsAlone(const std::string& folder, const std::string& only) {
    const std::unique_ptr<DIR, int (*)(DIR*)> dir(::opendir(folder.c_str()), &::closedir);
    if (!dir)
        return false;
    while (const dirent* entry = ::readdir(dir.get())) {
        const std::string name = entry->d_name;
        if (name != "." && name != ".." && name != only)
            return false;
    }
    return true;
}

void extractEverything(const MemoryFile& file) {
    std::ostringstream listing;
    static_cast<void>(ziptool::listArchive(file.path(), listing));
    const std::string around = madeAround();
    const std::string folder = around + "/out";
    ziptool::ExtractRequest request;
    request.archive = file.path();
    request.folder = folder;
    request.today = "2027-01-04";
    static_cast<void>(ziptool::extractArchive(request));
    request.rules = ziptool::NameRules::Windows;
    request.existing = ziptool::WhenExisting::Replace;
    static_cast<void>(ziptool::extractArchive(request));
    if (!holdsAlone(around, "out"))
        std::abort(); // something was written outside the folder asked for
    removeTree(around);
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
    extractEverything(file);
    return 0;
}
