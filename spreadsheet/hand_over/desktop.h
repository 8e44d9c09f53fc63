// SPDX-FileCopyrightText: 2026 the plataora maintainers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// What the hand-over needs from the operating system, kept in one place so
// that the rest builds the same everywhere.

#include "common/error.h"

#include <filesystem>
#include <string>

namespace plataora::spreadsheet::desktop {

/// The user's folder for temporary files (TMPDIR, else /tmp; GetTempPathW on Windows).
std::filesystem::path temporaryFolder();

/// A new folder under `parent` that only the user can enter; where it cannot
/// be made, an Error whose message is the reason.
std::filesystem::path makePrivateFolder(const std::filesystem::path& parent);

/// Opens the file in the program the desktop has for it (xdg-open, started
/// without a shell; ShellExecuteW on Windows); where none did, an Error whose
/// message is the reason.
void openWithDesktopProgram(const std::filesystem::path& file);

} // namespace plataora::spreadsheet::desktop
