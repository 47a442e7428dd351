// SPDX-License-Identifier: MIT
// Copyright (c) 2026 Corvane developers
//
// libFuzzer target: whatever lies at the zip path, the zip tool's own reading of
// an old archive must end in an answer, never in a crash, a hang or an
// allocation sized by a number read from the file. It goes where an update
// goes: the quick look at the central directory; the archive opened through
// the tool's own source, each entry found by name, its times and its data as
// they lie; the check of every entry's data; and the copy of every entry, as
// an update copies those it keeps, into a new archive in memory.
#include "ziptool/archive_index.h"
#include "ziptool/archive_io.h"
#include "ziptool/directory_reader.h"
#include "ziptool/entry_check.h"
#include "ziptool/entry_copy.h"
#include "ziptool/zip_archive.h"

#include <zip.h>

#include <cstdint>
#include <cstdlib>
#include <optional>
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
    ziptool::NativeFile open() const { return ziptool::NativeFile(::dup(m_fd)); }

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

// Each entry copied as an update keeps it, until the first that cannot be.
void copyEveryEntry(const ziptool::NativeFile& opened, uint64_t size) {
    const std::optional<ziptool::DirectoryPlace> place = ziptool::findDirectory(opened, size);
    if (!place)
        return;
    const MemoryFile copy(nullptr, 0);
    const ziptool::NativeFile to = copy.open();
    // A directory that outgrows memory goes nowhere: its file cannot be made.
    ziptool::ZipStream stream(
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
    const std::string path = file.path();
    static_cast<void>(ziptool::archiveHoldsUnchanged(path, someFiles()));

    const ziptool::NativeFile opened = file.open();
    const std::optional<ziptool::FileStatus> status = ziptool::statusOf(opened);
    if (!status)
        std::abort();
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t* source = ziptool::archiveSource(opened, *status, &error);
    const ziptool::Archive archive(
        source == nullptr ? nullptr : zip_open_from_source(source, ZIP_RDONLY, &error));
    if (!archive && source != nullptr)
        zip_source_free(source);
    zip_error_fini(&error);
    if (!archive)
        return 0;
    std::vector<uint8_t> raw(1u << 16);
    for (zip_int64_t i = 0; i < zip_get_num_entries(archive.get(), 0); ++i) {
        const auto index = static_cast<zip_uint64_t>(i);
        zip_stat_t st;
        if (zip_stat_index(archive.get(), index, 0, &st) != 0)
            continue;
        static_cast<void>(
            ziptool::timeMatches(ziptool::storedTimeOf(archive.get(), index, st), 1700000000));
        if (const char* name = zip_get_name(archive.get(), index, 0))
            static_cast<void>(ziptool::locateEntry(archive.get(), name));
        if (zip_file_t* entry = zip_fopen_index(archive.get(), index, ZIP_FL_COMPRESSED)) {
            static_cast<void>(zip_fread(entry, raw.data(), raw.size()));
            zip_fclose(entry);
        }
    }
    static_cast<void>(ziptool::damagedEntries(
        path, static_cast<uint64_t>(zip_get_num_entries(archive.get(), 0)), 1));
    copyEveryEntry(opened, status->size);
    return 0;
}
