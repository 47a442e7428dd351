// SPDX-License-Identifier: MIT
// Copyright (c) 2026 Corvane developers
#pragma once

#include "platform/prefix_layout.h"
#include "platform/result.h"
#include "platform/windows_path.h"

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// The folder that stands in for a Windows machine, laid out the way Windows
// compatibility layers lay theirs out: dosdevices/<letter>: links to host folders,
// drive_c with Windows\ and Users\. It turns Windows paths into host paths and
// back; what is done with them is left to the services above it. On Windows it is
// an overlay: a drive the prefix names stands for its folder (or is hidden), every
// other drive is the machine's own, and the machine itself is a prefix naming none.
class Prefix {
public:
    // The prefix named by CORVANE_PREFIX, else $XDG_DATA_HOME/corvane (or
    // ~/.local/share/corvane); made with the default layout on first use.
    static Result<Prefix> openDefault();
    // The same, made ready for the program: our zip tool installed where the
    // program looks for it, and a profile for each person account of the machine
    // (updateUserProfiles).
    static Result<Prefix> openDefaultWithTools();
    // Opens the prefix at root, making the default layout for owner when it has none.
    static Result<Prefix> openOrCreate(const std::string& root, const PrefixOwner& owner);

    const std::string& root() const { return m_root; }

    // The letter of the drive that holds the Windows folder (C unless set).
    char systemDrive() const { return m_systemDrive; }
    Status setSystemDrive(char letter);

    // Points <letter>: at a host folder, replacing any earlier mapping.
    Status mapDrive(char letter, const std::string& hostFolder);
    Status unmapDrive(char letter);
    bool isMapped(char letter) const;

    // The host path spelled exactly as the Windows path is, without asking the file
    // system; empty for an unmapped drive or a path that names no drive.
    std::optional<std::string> exactHostPath(const WindowsPath& path) const;
    std::optional<std::string> exactHostPath(std::string_view windowsPath) const;

    // The host path of an existing file or folder, each component matched exactly
    // first and regardless of letter case next. Components that exist nowhere are
    // kept as spelled, so the result also names a file or folder still to be made.
    std::optional<std::string> resolve(std::string_view windowsPath) const;
    std::optional<std::string> resolve(const WindowsPath& path) const;

    // The Windows path of a host folder. One found through a drive's dosdevices
    // link keeps that drive, unless the drive is the host's root. Any other is
    // named after the deepest folder holding it that is a drive's folder (the
    // lower letter on a tie) or the folder behind a profile's Documents link
    // (C:\Users\<name>\Documents), so Z: is left only for what no other drive
    // reaches.
    std::string windowsPath(const std::string& hostPath) const;

    // Where a folder dialog opens: the folder that shows every drive under its
    // letter (c:, d:, ...), and the places it offers beside its tree: each drive,
    // then login's Documents when the prefix has them.
    struct DialogPlaces {
        std::string start;
        std::vector<std::string> places;
    };
    DialogPlaces folderDialogPlaces(std::string_view login) const;

private:
    explicit Prefix(std::string root);
    // Whether root holds a prefix's layout already (its dosdevices folder).
    static bool hasLayout(const std::string& root);
    Status load();
    std::string drivePath(char letter) const;

    std::string m_root;
    char m_systemDrive = 'C';
    std::array<bool, 26> m_mapped{};
    // Where a system keeps its drive entries as text rather than as links: the
    // folder each entry names, empty for a drive the entry hides.
    std::array<std::string, 26> m_targets{};
};

} // namespace platform
