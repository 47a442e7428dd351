// SPDX-License-Identifier: MIT
// Copyright (c) 2026 Corvane developers
#include "ziptool/disk/host_path.h"

#include "platform/win32/unique_handle.h"
#include "ziptool/disk/win32/wide.h"
#include "ziptool/disk/win32/windows_api.h"

#include <algorithm>

namespace ziptool {

namespace {

// Splits, joins and resolves host paths held in UTF-8, taking both slash and backslash as
// separators. The functions share no state and need no order of calls. Those that ask the file
// system convert the path to UTF-16 first and answer a failed query with a plain fallback, the
// path unchanged or false, so a caller gets no error from them.
bool isSeparator(char c) {
    return c == '\\' || c == '/';
}

// A path as GetFinalPathNameByHandle spells it, without its "\\?\" prefix.
std::wstring withoutLongPrefix(const std::wstring& path) {
    // The UNC form is tested first because it begins with the local prefix too:
    // "\\?\UNC\server\share" becomes "\\server\share", where the shorter match would leave
    // "UNC\server\share".
    const std::wstring unc = L"\\\\?\\UNC\\";
    const std::wstring local = L"\\\\?\\";
    if (path.rfind(unc, 0) == 0)
        return L"\\\\" + path.substr(unc.size());
    if (path.rfind(local, 0) == 0)
        return path.substr(local.size());
    return path;
}

} // namespace

// "C:\a.zip" gives "C:\" and "a.zip", a bare "a.zip" gives "." as its folder, and a path ending in
// a separator gives an empty name.
HostPathParts splitHostPath(const std::string& path) {
    const size_t separator = path.find_last_of("\\/");
    if (separator == std::string::npos)
        return {".", path};
    std::string folder = path.substr(0, separator);
    // "C:" alone would name the drive's current folder, "" no folder at all.
    if (folder.empty() || folder.back() == ':')
        folder += '\\';
    return {folder, path.substr(separator + 1)};
}

std::string joinHostPath(const std::string& folder, const std::string& below) {
    std::string joined = folder;
    if (joined.empty() || !isSeparator(joined.back()))
        joined += '\\';
    joined += below;
    // Starts where folder ends, so folder keeps its own spelling: "C:/x" and "a/b" give
    // "C:/x\a\b".
    std::replace(joined.begin() + static_cast<std::ptrdiff_t>(folder.size()), joined.end(), '/',
                 '\\');
    return joined;
}

std::string followLinks(const std::string& path) {
    const std::wstring wide = widePath(path);
    const DWORD attributes = ::GetFileAttributesW(wide.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_REPARSE_POINT) == 0)
        return path;
    // Opened without FILE_FLAG_OPEN_REPARSE_POINT, the handle is the link's
    // final target's, whose name the system then tells.
    const platform::win32::KernelHandle target(
        ::CreateFileW(wide.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                      nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
    if (!target.valid())
        return path;
    std::wstring name(MAX_PATH, L'\0');
    DWORD length =
        ::GetFinalPathNameByHandleW(target.get(), name.data(), static_cast<DWORD>(name.size()),
                                    FILE_NAME_NORMALIZED | VOLUME_NAME_DOS);
    // On success the call returns the length without the terminator, and for a buffer too small
    // the size it needs; a length below the buffer's size therefore means success, here and after
    // the second try.
    if (length >= name.size()) {
        name.resize(length + 1);
        length =
            ::GetFinalPathNameByHandleW(target.get(), name.data(), static_cast<DWORD>(name.size()),
                                        FILE_NAME_NORMALIZED | VOLUME_NAME_DOS);
    }
    if (length == 0 || length >= name.size())
        return path;
    name.resize(length);
    return platform::win32::toUtf8(withoutLongPrefix(name));
}

bool isFolder(const std::string& hostPath) {
    const DWORD attributes = ::GetFileAttributesW(widePath(hostPath).c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

} // namespace ziptool
