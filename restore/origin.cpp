// SPDX-License-Identifier: MIT
// Copyright (c) 2026 Corvane developers
#include "restore/origin.h"

#include "restore/told_source.h"
#include "window/system_drive.h"

#include <algorithm>
#include <cctype>
#include <string_view>

namespace corvane {

namespace {

// A login is one name: an archive's name is anyone's to choose in a shared
// folder, and `..\..\Windows-202612.zip` must not lead a restore there.
bool isPlainName(std::string_view label) {
    if (label.empty() || label == "." || label == "..")
        return false;
    return std::none_of(label.begin(), label.end(), [](char c) {
        return c == '\\' || c == '/' || c == ':' || static_cast<unsigned char>(c) < 0x20;
    });
}

// A user backup's Documents by the archive's name.
std::optional<std::string> namedOrigin(const platform::System& system, const Backup& archive) {
    if (!archive.name || !isPlainName(archive.name->label))
        return std::nullopt;
    const std::string drive = GetSystemDriveLetter(system);
    if (drive.empty())
        return std::nullopt;
    // The prefix finds the profile whatever the letter case: the archive's
    // label is the login proper-cased.
    const std::string documents = drive + ":\\Users\\" + archive.name->label + "\\Documents";
    if (!system.files().FolderExists(documents))
        return std::nullopt;
    return documents;
}

bool sameFolder(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) ==
                      std::tolower(static_cast<unsigned char>(y));
           });
}

} // namespace

std::optional<Origin> originOf(platform::System& system, const Backup& archive,
                               const std::function<void()>& whileWaiting) {
    const std::optional<std::string> named = namedOrigin(system, archive);
    if (std::optional<std::string> told = toldSource(system, archive.path, whileWaiting))
        return Origin{*told, !named || !sameFolder(*told, *named)};
    if (named)
        return Origin{*named, false};
    return std::nullopt;
}

} // namespace corvane
