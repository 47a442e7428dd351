// SPDX-License-Identifier: MIT
// Copyright (c) 2026 Corvane developers
#pragma once

#include "toolkit/control.h"

#include <windows.h>

#include <string>
#include <vector>

namespace view::win32 {

// Shows what the model's control holds (its text, caption, items, selection,
// tick or bar) in the Windows control that draws it; sends nothing back.
void showContent(const toolkit::Control& control, HWND window);

// The caption as the control shows it: a tall narrow button one letter a line.
std::wstring captionShown(const toolkit::Control& control);

std::wstring windowText(HWND window);

// The model's index of a list box's selected item, -1 for none: a sorted list
// box keeps each item's model index as its data.
int modelIndexOfSelection(HWND list);
// A list of extended selection's: the model's index of the item with the
// keyboard's cursor (-1 for none), and of every item selected, in order.
int modelIndexOfCaret(HWND list);
std::vector<int> modelIndicesSelected(HWND list);

LRESULT send(HWND window, UINT message, WPARAM wParam = 0, LPARAM lParam = 0);

} // namespace view::win32
