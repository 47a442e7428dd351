// SPDX-License-Identifier: MIT
// Copyright (c) 2026 Corvane developers
#include "ziptool/extract/mark_reading.h"

#include "ziptool/disk/native_file.h"
#include "ziptool/disk/system_error.h"
#include "ziptool/format/name_encoding.h"
#include "ziptool/read/directory_reader.h"

#include <algorithm>

namespace ziptool {

// Reads an archive's mark straight from its comment: the file is opened and checked to be a
// regular one, the comment located and bounded, then read whole and split into fields.
platform::Result<std::vector<MarkField>> readMark(const std::string& hostPath) {
    const NativeFile file = openForReading(hostPath);
    if (!file.valid())
        return systemFailure("cannot open it", lastSystemError());
    const std::optional<FileStatus> status = statusOf(file);
    if (!status || !status->regular)
        return platform::Error{"it is no file"};
    // The end record alone says where the comment lies: a mark is read
    // without the directory, however many entries it holds.
    const std::optional<DirectoryPlace> place = findDirectory(file, status->size);
    if (!place)
        return platform::Error{"Not a zip archive"};
    // The offset is tested first so that the subtraction cannot go below zero. With 100 bytes and
    // an offset of 90, a length of 10 passes and 11 is refused, before any memory is set aside for
    // it.
    if (place->commentOffset > status->size ||
        place->commentLength > status->size - place->commentOffset)
        return platform::Error{"Zip archive inconsistent"};
    std::string comment(place->commentLength, '\0');
    // A short read counts as a failure too, so no half-filled comment is parsed.
    if (readFullyAt(file, reinterpret_cast<uint8_t*>(comment.data()), comment.size(),
                    place->commentOffset) != static_cast<int64_t>(comment.size()))
        return systemFailure("cannot read it", lastSystemError());
    std::vector<MarkField> fields = markFields(comment).value_or(std::vector<MarkField>{});
    std::erase_if(fields, [](const MarkField& field) { return !validUtf8(field.value); });
    return fields;
}

} // namespace ziptool
