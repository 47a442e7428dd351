// SPDX-License-Identifier: MIT
// Copyright (c) 2026 Corvane developers
#pragma once

#include "platform/result.h"

#include <windows.h>

#include <memory>

namespace view::win32 {

// The rights the shell calls "Modify": read, write, run and delete, but not
// changing the rights themselves or taking ownership.
constexpr unsigned long modifyRights = 0x1301BF;

struct LocalFreeing {
    void operator()(void* memory) const;
};
// An access list the security calls made, given back with LocalFree.
using LocalAcl = std::unique_ptr<ACL, LocalFreeing>;

// Whether an entry of the list's own lets the Users group modify. Inherited
// entries do not count: they go as soon as the folder's rights change.
bool letsUsersChange(const ACL* dacl);
// The list with one entry more, which lets the Users group modify the object
// and that nothing under it inherits.
platform::Result<LocalAcl> withUsersChange(const ACL* dacl);

// Gives the open file that entry, unless it has it already. `file` is a HANDLE
// opened with READ_CONTROL and WRITE_DAC.
platform::Status letUsersChange(void* file);

} // namespace view::win32
