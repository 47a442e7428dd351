// SPDX-License-Identifier: MIT
// Copyright (c) 2026 Corvane developers
#pragma once

namespace ziptool {

// What the zip tool's exit code means; the job runner reads it.
enum class ExitStatus : int {
    Success = 0,
    CompletedWithWarnings = 1, // some files were skipped; the rest is archived
    UsageError = 2,
    Failure = 3, // nothing was changed
};

// Every line the tool writes on standard error starts with its name.
inline constexpr const char* messagePrefix = "corvane-zip: ";
// Each file left out is named on standard error on a line of its own that
// starts with this, followed by the file's Windows path, ": " and the reason.
inline constexpr const char* skippedPrefix = "corvane-zip: warning: skipped ";
// Anything else the user should know of an archive that was written.
inline constexpr const char* warningPrefix = "corvane-zip: warning: ";

} // namespace ziptool
