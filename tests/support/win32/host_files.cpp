// SPDX-License-Identifier: MIT
// Copyright (c) 2026 Corvane developers
#include "support/host_files.h"

#include "support/host_path.h"

#include <windows.h>
// After windows.h, which declares what these use.
#include <sddl.h>
#include <winioctl.h>

#include <cstring>
#include <vector>

namespace testing_support {

namespace fs = std::filesystem;

namespace {

// Makes the same kinds of test files with Windows calls, where folders are linked by junctions and
// files by symbolic links. makeLink chooses between the two, and what the system cannot do comes
// back as Unsupported, apart from real failures. Being unreadable lasts only while a handle is
// held, so makeUnreadable gives that handle to the caller. Error texts come from GetLastError, so
// a call that may change it must not come between the failure and the report.
Made failed(const std::string& what) {
    return {Made::Kind::Failed, what + ": error " + std::to_string(GetLastError())};
}

struct HandleCloser {
    void operator()(HANDLE handle) const { CloseHandle(handle); }
};
using Handle = std::unique_ptr<void, HandleCloser>;

Handle openHandle(const fs::path& path, DWORD access, DWORD share, DWORD flags) {
    // CreateFileW opens a folder only with FILE_FLAG_BACKUP_SEMANTICS; for files the flag does no
    // harm here.
    HANDLE handle = CreateFileW(path.c_str(), access, share, nullptr, OPEN_EXISTING,
                                FILE_FLAG_BACKUP_SEMANTICS | flags, nullptr);
    // CreateFileW reports failure as INVALID_HANDLE_VALUE, which is not null. Made null here, a
    // failed handle tests false and is never closed.
    return Handle(handle == INVALID_HANDLE_VALUE ? nullptr : handle);
}

// A mount point's reparse data: the header, then the target as NT sees it
// ("\??\C:\x") and as it is shown ("C:\x"), each ending in a NUL.
std::vector<unsigned char> mountPointData(const std::wstring& target) {
    const std::wstring substitute = L"\\??\\" + target;
    const size_t substituteBytes = substitute.size() * sizeof(wchar_t);
    const size_t printBytes = target.size() * sizeof(wchar_t);
    const size_t pathBytes = substituteBytes + printBytes + 2 * sizeof(wchar_t);
    const WORD fields[] = {static_cast<WORD>(8 + pathBytes),
                           0,
                           0,
                           static_cast<WORD>(substituteBytes),
                           static_cast<WORD>(substituteBytes + sizeof(wchar_t)),
                           static_cast<WORD>(printBytes)};
    std::vector<unsigned char> data(sizeof(DWORD) + sizeof fields + pathBytes, 0);
    const DWORD tag = IO_REPARSE_TAG_MOUNT_POINT;
    std::memcpy(data.data(), &tag, sizeof tag);
    std::memcpy(data.data() + sizeof tag, fields, sizeof fields);
    unsigned char* paths = data.data() + sizeof tag + sizeof fields;
    // The buffer is zeroed: the terminator after each path is already there.
    // NOLINTNEXTLINE(bugprone-not-null-terminated-result)
    std::memcpy(paths, substitute.data(), substituteBytes);
    // NOLINTNEXTLINE(bugprone-not-null-terminated-result)
    std::memcpy(paths + substituteBytes + sizeof(wchar_t), target.data(), printBytes);
    return data;
}

// The empty folder at link made a junction to target: 0, or why not. The folder
// is held without sharing only for this, so that a failure can remove it.
DWORD setMountPoint(const fs::path& link, const fs::path& target) {
    // FILE_FLAG_OPEN_REPARSE_POINT opens the folder itself, never something it leads to.
    const Handle folder = openHandle(link, GENERIC_WRITE, 0, FILE_FLAG_OPEN_REPARSE_POINT);
    if (!folder)
        return GetLastError();
    std::vector<unsigned char> data = mountPointData(target.wstring());
    DWORD returned = 0;
    if (DeviceIoControl(folder.get(), FSCTL_SET_REPARSE_POINT, data.data(),
                        static_cast<DWORD>(data.size()), nullptr, 0, &returned, nullptr))
        return ERROR_SUCCESS;
    // The error is read before folder and data are destroyed, since closing the handle could
    // change it.
    return GetLastError();
}

Made makeJunction(const fs::path& link, const fs::path& target) {
    if (!CreateDirectoryW(link.c_str(), nullptr))
        return failed("cannot make the folder " + utf8Path(link));
    const DWORD error = setMountPoint(link, target);
    if (error == ERROR_SUCCESS)
        return {};
    // By now setMountPoint has closed its handle, which would otherwise block the removal. No
    // half-made folder is left at link.
    RemoveDirectoryW(link.c_str());
    if (error == ERROR_NOT_SUPPORTED || error == ERROR_INVALID_FUNCTION)
        return {Made::Kind::Unsupported,
                "this file system makes no junctions (Wine 8 answers FSCTL_SET_REPARSE_POINT "
                "with ERROR_NOT_SUPPORTED)"};
    // RemoveDirectoryW may have changed the last error, and failed reads it, so the junction's own
    // error is put back.
    SetLastError(error);
    return failed("cannot make the junction " + utf8Path(link));
}

Made makeFileLink(const fs::path& link, const fs::path& target) {
    constexpr DWORD unprivileged = 0x2; // SYMBOLIC_LINK_FLAG_ALLOW_UNPRIVILEGED_CREATE
    const bool said = CreateSymbolicLinkW(link.c_str(), target.c_str(), unprivileged);
    // Wine 8 says it made the link and makes nothing: only what is there counts.
    const DWORD attributes = GetFileAttributesW(link.c_str());
    if (said && attributes != INVALID_FILE_ATTRIBUTES &&
        (attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0)
        return {};
    if (said || GetLastError() == ERROR_NOT_SUPPORTED)
        return {Made::Kind::Unsupported,
                "this system makes no symbolic links (Wine 8's CreateSymbolicLinkW reports "
                "success and makes nothing)"};
    return failed("cannot link " + utf8Path(link));
}

} // namespace

Made makeLink(const std::string& link, const std::string& target) {
    const fs::path linkPath = fsPath(link);
    // A junction needs a full path, so a relative target is resolved from the link's folder: ..\b
    // for a link in C:\t\a becomes C:\t\b. An absolute target replaces the link's folder in the
    // join.
    const fs::path targetPath = (linkPath.parent_path() / fsPath(target)).lexically_normal();
    std::error_code error;
    // The target has to exist already to count as a folder; a missing one gets a file link.
    if (fs::is_directory(targetPath, error))
        return makeJunction(linkPath, targetPath);
    return makeFileLink(linkPath, targetPath);
}

Made makeFifo(const std::string&) {
    return {Made::Kind::Unsupported, "Windows keeps named pipes outside the file system"};
}

std::shared_ptr<void> makeUnreadable(const std::string& path, Made& made) {
    // A share mode of 0 refuses others who open the file to read, write or delete it until this
    // handle is closed.
    Handle held = openHandle(fsPath(path), GENERIC_READ, 0, 0);
    if (!held) {
        made = failed("cannot hold " + path + " open");
        return nullptr;
    }
    made = {};
    // Ownership moves to the shared_ptr, so the file can be read again once the caller drops the
    // last copy.
    return std::shared_ptr<void>(held.release(), HandleCloser{});
}

Made setDosAttributes(const std::string& path, unsigned attributes) {
    const std::wstring wide = fsPath(path).wstring();
    if (!SetFileAttributesW(wide.c_str(), attributes))
        return failed("cannot set the attributes of " + path);
    // Windows keeps FILE_ATTRIBUTE_NORMAL as set; Wine 8 reports a file without
    // other attributes as FILE_ATTRIBUTE_ARCHIVE, so such a file cannot be made.
    if (GetFileAttributesW(wide.c_str()) != attributes)
        return {Made::Kind::Unsupported, "the attributes did not stick (Wine 8 turns "
                                         "FILE_ATTRIBUTE_NORMAL into FILE_ATTRIBUTE_ARCHIVE)"};
    return {};
}

std::string fileIdentity(const std::string& path) {
    // An access of 0 is enough to ask for the file's information and does not need the right to
    // read its content.
    const Handle file = openHandle(fsPath(path), 0, FILE_SHARE_READ | FILE_SHARE_WRITE, 0);
    BY_HANDLE_FILE_INFORMATION info{};
    if (!file || !GetFileInformationByHandle(file.get(), &info))
        return {};
    // The file index is unique only within its volume. Its high half is widened before the shift,
    // as a 32-bit value cannot be shifted by 32: high 1 and low 5 give 4294967301.
    return std::to_string(info.dwVolumeSerialNumber) + ":" +
           std::to_string((static_cast<uint64_t>(info.nFileIndexHigh) << 32) | info.nFileIndexLow);
}

Made denyNewFiles(const std::string& folder) {
    if (GetProcAddress(GetModuleHandleW(L"ntdll.dll"), "wine_get_version") != nullptr)
        return {Made::Kind::Unsupported, "Wine keeps no access entries of a folder"};
    // Everyone is refused adding a file to the folder itself and may do the
    // rest, the folder's files included.
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    if (!ConvertStringSecurityDescriptorToSecurityDescriptorW(
            L"D:P(D;;0x2;;;WD)(A;OICI;FA;;;WD)", SDDL_REVISION_1, &descriptor, nullptr))
        return failed("Cannot make the access list");
    const BOOL set =
        SetFileSecurityW(fsPath(folder).c_str(), DACL_SECURITY_INFORMATION, descriptor);
    LocalFree(descriptor);
    return set ? Made{} : failed("Cannot set the rights of " + folder);
}

unsigned long currentProcessId() {
    return ::GetCurrentProcessId();
}

} // namespace testing_support
