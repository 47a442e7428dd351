// SPDX-License-Identifier: MIT
// Copyright (c) 2026 Corvane developers
#pragma once

#include "toolkit/form.h"
#include "window/program.h"

namespace corvane {

// frmBrowseUsers: the profiles of the machine in a sorted list, and "Get User".
class BrowseUsersWindow : public toolkit::Form {
public:
    BrowseUsersWindow(toolkit::Application& application, Program& program);

    Program& program;
    toolkit::Label& lblBrowseUsers;
    toolkit::ListBox& lstUsers;
    toolkit::CommandButton& cmdUsers;
};

} // namespace corvane
