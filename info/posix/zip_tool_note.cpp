// SPDX-License-Identifier: MIT
// Copyright (c) 2026 Corvane developers
#include "info/zip_tool_note.h"

namespace corvane {

// The prefix is Corvane's own, so the program puts the tool in it itself.
std::string_view ZipToolNote() {
    return "Here, Corvane's own zip tool, corvane-zip, is put there under both names when "
           "Corvane first starts.";
}

} // namespace corvane
