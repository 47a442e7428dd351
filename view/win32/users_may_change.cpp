// SPDX-License-Identifier: MIT
// Copyright (c) 2026 Corvane developers
#include "view/win32/users_may_change.h"

#include "platform/win32/wide.h"

#include <windows.h>

#include <aclapi.h>

namespace view::win32 {

namespace {

struct UsersSid {
    BYTE bytes[SECURITY_MAX_SID_SIZE] = {};
    bool made = false;
    UsersSid() {
        DWORD size = sizeof bytes;
        made = CreateWellKnownSid(WinBuiltinUsersSid, nullptr, bytes, &size) != FALSE;
    }
    PSID get() { return bytes; }
};

} // namespace

void LocalFreeing::operator()(void* memory) const {
    LocalFree(memory);
}

bool letsUsersChange(const ACL* dacl) {
    UsersSid users;
    if (dacl == nullptr || !users.made)
        return false;
    for (DWORD index = 0; index < dacl->AceCount; ++index) {
        void* entry = nullptr;
        if (!GetAce(const_cast<ACL*>(dacl), index, &entry))
            continue;
        const auto* allowed = static_cast<const ACCESS_ALLOWED_ACE*>(entry);
        if (allowed->Header.AceType != ACCESS_ALLOWED_ACE_TYPE ||
            (allowed->Header.AceFlags & INHERITED_ACE) != 0)
            continue;
        const PSID sid = const_cast<DWORD*>(&allowed->SidStart);
        if (EqualSid(sid, users.get()) && (allowed->Mask & modifyRights) == modifyRights)
            return true;
    }
    return false;
}

platform::Result<LocalAcl> withUsersChange(const ACL* dacl) {
    UsersSid users;
    if (!users.made)
        return platform::win32::lastError("The Users group is not known");
    EXPLICIT_ACCESSW entry{};
    entry.grfAccessPermissions = modifyRights;
    entry.grfAccessMode = GRANT_ACCESS;
    entry.grfInheritance = NO_INHERITANCE;
    entry.Trustee.TrusteeForm = TRUSTEE_IS_SID;
    entry.Trustee.TrusteeType = TRUSTEE_IS_WELL_KNOWN_GROUP;
    entry.Trustee.ptstrName = static_cast<LPWSTR>(users.get());
    ACL* widened = nullptr;
    if (const DWORD code = SetEntriesInAclW(1, &entry, const_cast<ACL*>(dacl), &widened);
        code != ERROR_SUCCESS)
        return platform::win32::windowsError("Its rights cannot be widened", code);
    return LocalAcl(widened);
}

platform::Status letUsersChange(void* file) {
    ACL* dacl = nullptr;
    PSECURITY_DESCRIPTOR described = nullptr;
    if (const DWORD code = GetSecurityInfo(file, SE_FILE_OBJECT, DACL_SECURITY_INFORMATION, nullptr,
                                           nullptr, &dacl, nullptr, &described);
        code != ERROR_SUCCESS)
        return platform::win32::windowsError("Its rights cannot be read", code);
    const std::unique_ptr<void, LocalFreeing> descriptor(described);
    if (letsUsersChange(dacl))
        return platform::success();
    platform::Result<LocalAcl> widened = withUsersChange(dacl);
    if (!widened)
        return widened.error();
    if (const DWORD code = SetSecurityInfo(file, SE_FILE_OBJECT, DACL_SECURITY_INFORMATION, nullptr,
                                           nullptr, widened.value().get(), nullptr);
        code != ERROR_SUCCESS)
        return platform::win32::windowsError("Its rights cannot be changed", code);
    return platform::success();
}

} // namespace view::win32
