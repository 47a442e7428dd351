// SPDX-License-Identifier: MIT
// Copyright (c) 2026 Corvane developers
#pragma once

#include "platform/system.h"

#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace corvane {

// The folder the zip tool recorded, in the archive's comment, as the one its
// entries' paths lie below (corvane-zip -l --mark), when it is a whole path
// from a drive's root that names a folder there now. None when the archive
// does not say (an archive the tool wrote before it recorded it, or another
// tool's), says it more than once, or cannot be read.
std::optional<std::string> toldSource(platform::System& system, std::string_view archive,
                                      const std::function<void()>& whileWaiting = {});

} // namespace corvane
