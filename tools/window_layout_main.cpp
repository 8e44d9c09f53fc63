// SPDX-FileCopyrightText: 2026 the plataora maintainers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// Writes the main window's designed layout as shell variables, for the scripts
// that click the real program's buttons: plataora-window-layout OUT.sh
// For each control, e.g. BitBtn1_LEFT, _TOP, _WIDTH, _HEIGHT and its middle,
// BitBtn1_CENTRE_X and BitBtn1_CENTRE_Y, in client coordinates at 96 dots per
// inch; WINDOW_LEFT... for the window's outer place and size.

#include "app/window_layout.h"

#include <cstdio>
#include <fstream>
#include <string_view>

namespace {

void write(std::ostream& out, std::string_view name, const plataora::app::window_layout::Rect& rect)
{
    out << name << "_LEFT=" << rect.left << '\n'
        << name << "_TOP=" << rect.top << '\n'
        << name << "_WIDTH=" << rect.width << '\n'
        << name << "_HEIGHT=" << rect.height << '\n'
        << name << "_CENTRE_X=" << rect.centreX() << '\n'
        << name << "_CENTRE_Y=" << rect.centreY() << '\n';
}

} // namespace

int main(int argc, char* argv[])
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: plataora-window-layout OUT.sh\n");
        return 2;
    }
    std::ofstream out(argv[1], std::ios::binary | std::ios::trunc);
    out << "# The main window's designed layout, written by plataora-window-layout from\n"
           "# app/window_layout.h: read it with '.' rather than copying its numbers.\n";
    write(out, "WINDOW", plataora::app::window_layout::kWindow);
    for (const auto& control : plataora::app::window_layout::kControls)
        write(out, control.name, control.rect);
    out.close();
    if (!out) {
        std::fprintf(stderr, "plataora-window-layout: cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
