// SPDX-License-Identifier: MIT
// Copyright (c) 2026 Corvane developers
#include "info/zip_tool_note.h"

namespace corvane {

// Program Files belongs to the machine: the program never writes there by
// itself, only when the user asks for it.
std::string_view ZipToolNote() {
    return "Corvane's own zip tool, corvane-zip, can stand in for both: the Corvane installer "
           "offers to put it there under both names, and with the zip package the command "
           "corvane.exe --install-tool does. A program already there is left as it is.";
}

} // namespace corvane
