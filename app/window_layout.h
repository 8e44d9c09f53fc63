// SPDX-FileCopyrightText: 2026 the plataora maintainers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// The main window's layout as designed, in one place: the window builds its
// controls from it, and the build writes it out for the scripts that click
// the buttons by position (plataora-window-layout). Standard C++, so that any
// program can read it.

#include <array>
#include <string_view>

namespace plataora::app::window_layout {

/// A rectangle in pixels at 96 dots per inch; for a control, in the window's client area.
struct Rect {
    int left;
    int top;
    int width;
    int height;

    /// The middle, where a user clicks a button (as Qt's QRect::center() rounds).
    constexpr int centreX() const { return left + (width - 1) / 2; }
    constexpr int centreY() const { return top + (height - 1) / 2; }

    /// The same rectangle as another library spells it, e.g. as<QRect>().
    template <class R>
    constexpr R as() const
    {
        return R(left, top, width, height);
    }
};

/// One control of the window: its designer name, caption (empty for a grid) and place.
struct Control {
    std::string_view name;
    std::string_view caption;
    Rect rect;
};

/// The window's outer place and size, frame included.
inline constexpr Rect kWindow{205, 114, 800, 600};

inline constexpr Control Label1{"Label1", "Ore NEALOCATE PE PERSOANE", {24, 16, 319, 24}};
inline constexpr Control Label2{"Label2", "Situatie Centralizatoare PLATA CU ORA", {16, 200, 369, 24}};
inline constexpr Control Label3{"Label3", "AR TREBUI SA NU FIE", {352, 8, 267, 29}};
inline constexpr Control Label4{"Label4", "daca sunt asigurati-va ca e bine asa", {640, 8, 107, 26}};
inline constexpr Control DBGrid1{"DBGrid1", "", {8, 56, 777, 137}};
inline constexpr Control BitBtn1{"BitBtn1", "Actualizeaza Raportarea", {552, 216, 209, 73}};
inline constexpr Control DBGrid2{"DBGrid2", "", {16, 232, 513, 313}};
inline constexpr Control BitBtn2{"BitBtn2", "Exporta in EXCEL", {552, 328, 209, 73}};
inline constexpr Control BitBtn3{"BitBtn3", "&Close", {552, 424, 209, 113}};

/// Every control, in the order the window makes them.
inline constexpr std::array kControls{Label1,  Label2,  Label3,  Label4, DBGrid1,
                                      BitBtn1, DBGrid2, BitBtn2, BitBtn3};

} // namespace plataora::app::window_layout
