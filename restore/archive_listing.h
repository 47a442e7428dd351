// SPDX-License-Identifier: MIT
// Copyright (c) 2026 Corvane developers
#pragma once

#include "platform/result.h"
#include "platform/system.h"
#include "restore/listed_entry.h"

#include <functional>
#include <string>
#include <string_view>

namespace corvane {

// Lists one archive through the zip tool (-l), each entry given to eachEntry
// as the tool names it; with a text, only the entries whose name holds it,
// letter case aside (the tool's --find). An error with the tool's reason when
// it could not read the archive; entries it left out are named by the tool
// and passed over here, as the rest is still listed.
platform::Status listArchive(platform::System& system, std::string_view archive,
                             std::string_view text,
                             const std::function<void(const ListedEntry&)>& eachEntry,
                             const std::function<void()>& whileWaiting = {});

// How many files (not folders or links) the archive holds.
platform::Result<uint64_t> countFiles(platform::System& system, std::string_view archive);

} // namespace corvane
