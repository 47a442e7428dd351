// SPDX-License-Identifier: MIT
// Copyright (c) 2026 Corvane developers
#pragma once

#include "window/program.h"

namespace corvane {

// Registers the program's windows with the toolkit, each with its handlers wired,
// so that showing frmCorvane starts the program.
void registerWindows(Program& program);

// Starts the program: the main window (or, for `corvane --restore`, the restore
// window alone) is loaded and shown.
void start(Program& program, std::string_view form = FormName::main);

} // namespace corvane
