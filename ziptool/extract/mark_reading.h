// SPDX-License-Identifier: MIT
// Copyright (c) 2026 Corvane developers
#pragma once

#include "platform/result.h"
#include "zipprotocol/archive_comment.h"

#include <string>
#include <vector>

namespace ziptool {

// The fields of the mark the archive's comment begins with, those whose value
// is UTF-8, in the comment's order; none when it carries no mark. An error
// when the file is no zip archive.
platform::Result<std::vector<MarkField>> readMark(const std::string& hostPath);

} // namespace ziptool
