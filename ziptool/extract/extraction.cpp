// SPDX-License-Identifier: MIT
// Copyright (c) 2026 Corvane developers
#include "ziptool/extract/extraction.h"

#include "platform/case_fold.h"
#include "platform/wildcard.h"
#include "ziptool/disk/system_error.h"
#include "ziptool/extract/archive_source.h"
#include "ziptool/extract/entry_listing.h"
#include "ziptool/extract/link_target.h"
#include "ziptool/extract/restored_name.h"
#include "ziptool/extract/target_folder.h"
#include "ziptool/format/name_encoding.h"
#include "ziptool/format/zip_format.h"

#include <libdeflate.h>

#include <algorithm>
#include <cstdint>
#include <map>
#include <random>
#include <utility>
#include <variant>

namespace ziptool {

namespace {

// The largest link target taken: far beyond any path a system resolves.
constexpr uint64_t longestLinkTarget = 4096;
// Names tried for a temporary file, and for a restored copy beside others.
constexpr unsigned temporaryAttempts = 16;
constexpr unsigned restoredAttempts = 1000;

std::string withSlashes(std::string name) {
    std::replace(name.begin(), name.end(), '\\', '/');
    while (!name.empty() && name.back() == '/')
        name.pop_back();
    return name;
}

// An entry is chosen by its own name, by a folder above it, or by a pattern.
bool chosen(const std::string& name, const std::vector<std::string>& names) {
    if (names.empty())
        return true;
    const std::string entry = withSlashes(name);
    return std::any_of(names.begin(), names.end(), [&](const std::string& wanted) {
        const std::string asked = withSlashes(wanted);
        if (platform::hasWildcards(asked))
            return platform::Wildcard(asked).matches(entry);
        return entry == asked || entry.rfind(asked + "/", 0) == 0;
    });
}

std::string joined(const std::vector<std::string>& parts, size_t count) {
    std::string path;
    for (size_t i = 0; i < count; ++i)
        path += (i == 0 ? "" : "/") + parts[i];
    return path;
}

uint32_t crcOfFile(const NativeFile& file) {
    std::vector<uint8_t> piece(256u << 10);
    uint32_t crc = 0;
    for (int64_t got = 0; (got = readFully(file, piece.data(), piece.size())) > 0;)
        crc = libdeflate_crc32(crc, piece.data(), static_cast<size_t>(got));
    return crc;
}

class Extraction {
public:
    Extraction(const ExtractRequest& request, ArchiveSource& source, TargetFolder root)
        : m_request(request), m_source(source), m_root(std::move(root)),
          m_nextTemporary(std::random_device{}()) {}

    void take(const ArchiveEntry& entry);
    void refuse(std::string_view name, const std::string& reason) {
        m_outcome.refused.push_back(escapedName(name) + ": " + reason);
    }
    ExtractOutcome finish();

private:
    platform::Result<TargetFolder> folderOf(const std::vector<std::string>& parts, size_t count,
                                            TargetFolder::Make make) const;
    std::string caseCollision(const std::vector<std::string>& parts);
    void restoreFile(const ArchiveEntry& entry, const std::vector<std::string>& parts);
    void restoreLink(const ArchiveEntry& entry, const std::vector<std::string>& parts);
    bool identical(const TargetFolder& folder, const std::string& name,
                   const TargetFolder::Existing& existing, const ArchiveEntry& entry) const;
    platform::Result<std::string> writeTemporary(const TargetFolder& folder,
                                                 const ArchiveEntry& entry);
    void putBeside(const TargetFolder& folder, const std::string& temporary,
                   const ArchiveEntry& entry, const std::string& name);

    const ExtractRequest& m_request;
    ArchiveSource& m_source;
    TargetFolder m_root;
    unsigned long long m_nextTemporary;
    ExtractOutcome m_outcome;
    std::map<std::u32string, std::string> m_folded; // Windows: each path by its case-folded key
    std::vector<std::pair<std::vector<std::string>, EntryTime>> m_folderTimes;
};

platform::Result<TargetFolder> Extraction::folderOf(const std::vector<std::string>& parts,
                                                    size_t count, TargetFolder::Make make) const {
    platform::Result<TargetFolder> folder = m_root.again();
    for (size_t i = 0; i < count && folder; ++i)
        folder = folder->folder(parts[i], make);
    return folder;
}

// Two names that differ only in letter case are one file to Windows: the
// second would land on the first.
std::string Extraction::caseCollision(const std::vector<std::string>& parts) {
    if (m_request.rules != NameRules::Windows)
        return {};
    for (size_t count = 1; count <= parts.size(); ++count) {
        const std::string path = joined(parts, count);
        const auto [at, added] = m_folded.emplace(platform::foldCase(path), path);
        if (!added && at->second != path)
            return "differs from " + escapedName(at->second) + " only in letter case";
    }
    return {};
}

void Extraction::take(const ArchiveEntry& entry) {
    if (!chosen(entry.name, m_request.names))
        return;
    // Where names are UTF-16, one in no Unicode encoding is code page 437,
    // the format's own; elsewhere it comes back byte for byte.
    const bool cp437 = m_request.rules == NameRules::Windows && (entry.flags & utf8Flag) == 0 &&
                       !validUtf8(entry.name);
    const std::string name = cp437 ? utf8OfCodePage437(entry.name) : entry.name;
    const std::variant<NamePath, std::string> checked = checkEntryName(name, m_request.rules);
    if (const std::string* reason = std::get_if<std::string>(&checked)) {
        refuse(entry.name, *reason);
        return;
    }
    const NamePath& path = std::get<NamePath>(checked);
    if (const std::string collision = caseCollision(path.parts); !collision.empty()) {
        refuse(entry.name, collision);
        return;
    }
    if (entry.kind == EntryKind::Folder) {
        const platform::Result<TargetFolder> folder =
            folderOf(path.parts, path.parts.size(), TargetFolder::Make::Yes);
        if (!folder)
            refuse(entry.name, folder.error().text);
        else
            m_folderTimes.emplace_back(path.parts, entry.modified);
        return;
    }
    if (entry.kind == EntryKind::Link)
        restoreLink(entry, path.parts);
    else
        restoreFile(entry, path.parts);
}

bool Extraction::identical(const TargetFolder& folder, const std::string& name,
                           const TargetFolder::Existing& existing,
                           const ArchiveEntry& entry) const {
    if (existing.kind != TargetFolder::Existing::Kind::File || existing.size != entry.size ||
        existing.mtime != entry.modified.seconds)
        return false;
    const NativeFile file = folder.openFile(name);
    const std::optional<FileStatus> status = file.valid() ? statusOf(file) : std::nullopt;
    return status && status->regular && crcOfFile(file) == entry.crc;
}

platform::Result<std::string> Extraction::writeTemporary(const TargetFolder& folder,
                                                         const ArchiveEntry& entry) {
    platform::Result<NativeFile> created = platform::Error{};
    std::string temporary;
    for (unsigned attempt = 0; attempt < temporaryAttempts && !created; ++attempt) {
        temporary = temporaryName(m_nextTemporary++);
        created = folder.createFile(temporary);
    }
    if (!created)
        return created.error();
    const NativeFile& file = created.value();
    std::string failure;
    uint64_t written = 0;
    const EntryData::Read read =
        m_source.data().read(entry, [&](const uint8_t* data, size_t length) {
            if (!writeFullyAt(file, data, length, written)) {
                failure = systemFailure("cannot write " + folder.path() + "/" + temporary,
                                        lastSystemError())
                              .text;
                return false;
            }
            written += length;
            return true;
        });
    const bool complete = read.outcome == EntryData::Outcome::Complete &&
                          setFileMode(file, entry.unixMode) && setFileTime(file, entry.modified) &&
                          flushFile(file);
    if (!complete) {
        created = platform::Error{};
        folder.remove(temporary);
        if (read.outcome == EntryData::Outcome::Refused)
            return platform::Error{read.reason};
        return platform::Error{failure.empty() ? "cannot finish writing it" : failure};
    }
    return temporary;
}

void Extraction::putBeside(const TargetFolder& folder, const std::string& temporary,
                           const ArchiveEntry& entry, const std::string& name) {
    for (unsigned attempt = 1; attempt <= restoredAttempts; ++attempt) {
        const platform::Result<bool> put = folder.rename(
            temporary, restoredName(name, m_request.today, attempt), TargetFolder::Replace::No);
        if (put && *put) {
            ++m_outcome.restored;
            return;
        }
        if (!put) {
            folder.remove(temporary);
            refuse(entry.name, put.error().text);
            return;
        }
    }
    folder.remove(temporary);
    refuse(entry.name, "every name beside the file there is taken");
}

void Extraction::restoreFile(const ArchiveEntry& entry, const std::vector<std::string>& parts) {
    const platform::Result<TargetFolder> folder =
        folderOf(parts, parts.size() - 1, TargetFolder::Make::Yes);
    if (!folder) {
        refuse(entry.name, folder.error().text);
        return;
    }
    const std::string& name = parts.back();
    const TargetFolder::Existing existing = folder->look(name);
    using Kind = TargetFolder::Existing::Kind;
    if (identical(*folder, name, existing, entry))
        return;
    if (existing.kind != Kind::None && m_request.existing == WhenExisting::Skip)
        return;
    const platform::Result<std::string> temporary = writeTemporary(*folder, entry);
    if (!temporary) {
        refuse(entry.name, temporary.error().text);
        return;
    }
    // Only a file is replaced: a folder or link at the name stays, and the
    // restored file goes beside it.
    const bool replace = existing.kind == Kind::File && m_request.existing == WhenExisting::Replace;
    if (existing.kind == Kind::None || replace) {
        const platform::Result<bool> put = folder->rename(
            *temporary, name, replace ? TargetFolder::Replace::Yes : TargetFolder::Replace::No);
        if (!put) {
            folder->remove(*temporary);
            refuse(entry.name, put.error().text);
            return;
        }
        if (*put) {
            ++m_outcome.restored;
            return;
        }
    }
    putBeside(*folder, *temporary, entry, name);
}

void Extraction::restoreLink(const ArchiveEntry& entry, const std::vector<std::string>& parts) {
    if (entry.size > longestLinkTarget) {
        refuse(entry.name, "is a link with a target too long to be one");
        return;
    }
    std::string target;
    const EntryData::Read read =
        m_source.data().read(entry, [&](const uint8_t* data, size_t length) {
            target.append(reinterpret_cast<const char*>(data), length);
            return true;
        });
    if (read.outcome != EntryData::Outcome::Complete) {
        refuse(entry.name, read.reason);
        return;
    }
    if (const std::string problem = linkTargetProblem(target, parts.size() - 1); !problem.empty()) {
        refuse(entry.name, problem);
        return;
    }
    const platform::Result<TargetFolder> folder =
        folderOf(parts, parts.size() - 1, TargetFolder::Make::Yes);
    if (!folder) {
        refuse(entry.name, folder.error().text);
        return;
    }
    if (folder->look(parts.back()).kind != TargetFolder::Existing::Kind::None) {
        refuse(entry.name, "is a link, and something stands at its name already");
        return;
    }
    if (const platform::Status made = folder->makeLink(parts.back(), target); !made) {
        refuse(entry.name, made.error().text);
        return;
    }
    ++m_outcome.restored;
}

ExtractOutcome Extraction::finish() {
    // Deepest first, after every file: writing into a folder changes its time.
    std::stable_sort(m_folderTimes.begin(), m_folderTimes.end(),
                     [](const auto& a, const auto& b) { return a.first.size() > b.first.size(); });
    for (const auto& [parts, time] : m_folderTimes) {
        const platform::Result<TargetFolder> parent =
            folderOf(parts, parts.size() - 1, TargetFolder::Make::No);
        if (parent)
            parent->setFolderTime(parts.back(), time);
    }
    m_root.syncAll();
    return m_outcome;
}

} // namespace

platform::Result<ExtractOutcome> extractArchive(const ExtractRequest& request) {
    platform::Result<ArchiveSource> source = ArchiveSource::open(request.archive);
    if (!source)
        return source.error();
    platform::Result<TargetFolder> root = TargetFolder::open(request.folder);
    if (!root)
        return root.error();
    ArchiveSource archive = std::move(source).value();
    const auto chosenFile = [&request](const ArchiveEntry& entry) {
        return entry.kind == EntryKind::File && chosen(entry.name, request.names);
    };
    if (request.starting) {
        uint64_t files = 0;
        uint64_t bytes = 0;
        const platform::Status counted = archive.forEach(
            [&](const ArchiveEntry& entry) {
                if (chosenFile(entry)) {
                    ++files;
                    // The records' sizes are anyone's: a sum that would wrap stays at the top.
                    bytes = entry.size > UINT64_MAX - bytes ? UINT64_MAX : bytes + entry.size;
                }
            },
            [](std::string_view, const std::string&) {});
        if (!counted)
            return counted.error();
        request.starting(files, bytes);
    }
    Extraction extraction(request, archive, std::move(root).value());
    const platform::Status walked = archive.forEach(
        [&](const ArchiveEntry& entry) {
            extraction.take(entry);
            if (request.fileDone && chosenFile(entry))
                request.fileDone(entry.name, entry.size);
        },
        [&](std::string_view name, const std::string& reason) { extraction.refuse(name, reason); });
    ExtractOutcome outcome = extraction.finish();
    if (!walked)
        outcome.refused.push_back(walked.error().text);
    return outcome;
}

} // namespace ziptool
