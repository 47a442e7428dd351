// SPDX-License-Identifier: MIT
// Copyright (c) 2026 Corvane developers
#include "view/win32/install_tool.h"

#include "platform/prefix_layout.h"
#include "platform/win32/wide.h"
#include "zipjob/zip_tools.h"

#include <windows.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>

namespace view::win32 {

namespace {

using platform::win32::toWide;

std::optional<std::string> contentOf(const std::string& hostPath) {
    std::ifstream file(std::filesystem::path(toWide(hostPath)), std::ios::binary);
    if (!file)
        return std::nullopt;
    return std::string(std::istreambuf_iterator<char>(file), {});
}

std::string folderOf(const std::string& path) {
    const size_t slash = path.find_last_of("\\/");
    return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

} // namespace

ToolInstall installZipTool(const platform::Prefix& prefix, const std::string& tool) {
    ToolInstall outcome;
    const std::optional<std::string> ours = contentOf(tool);
    if (!ours) {
        outcome.succeeded = false;
        outcome.lines.push_back("The zip tool " + tool + " cannot be read.");
        return outcome;
    }
    for (const std::string_view place : {corvane::addOnPresencePath, corvane::winZipPresencePath}) {
        const std::optional<std::string> target = prefix.resolve(place);
        if (!target) {
            outcome.succeeded = false;
            outcome.lines.push_back(std::string(place) + ": drive C is not there.");
            continue;
        }
        const std::optional<std::string> present = contentOf(*target);
        if (present && *present == *ours) {
            outcome.lines.push_back(*target + ": already the zip tool.");
            continue;
        }
        if (present) {
            outcome.lines.push_back(*target + ": another program is there; it is left as it is.");
            continue;
        }
        const platform::Status folder = platform::makeHostFolders(folderOf(*target));
        if (!folder || !CopyFileW(toWide(tool).c_str(), toWide(*target).c_str(), TRUE)) {
            outcome.succeeded = false;
            outcome.lines.push_back(
                *target + ": cannot be written: " +
                (folder ? platform::win32::systemMessage(GetLastError()) : folder.error().text));
            continue;
        }
        outcome.lines.push_back(*target + ": the zip tool is put there.");
    }
    return outcome;
}

} // namespace view::win32
