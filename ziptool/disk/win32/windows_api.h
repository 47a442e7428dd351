// SPDX-License-Identifier: MIT
// Copyright (c) 2026 Corvane developers
#pragma once

// <windows.h> as the win32/ files see it: without the min and max macros, which
// break std::min and std::max. Never included by a header outside win32/.
#ifndef NOMINMAX
#define NOMINMAX
#endif
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>
