// SPDX-FileCopyrightText: 2026 the plataora maintainers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// Numbers stored least significant byte first, as the files written on the PCs
// of the time keep them (Paradox and dBASE tables, the .xlsx package's zip
// records, UTF-16 text). The caller checks that the bytes are there.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace plataora {

/// The 16-bit value stored little-endian at `at`.
constexpr std::uint16_t readLe16(std::string_view bytes, std::size_t at)
{
    return static_cast<std::uint16_t>(static_cast<unsigned char>(bytes[at])
                                      | static_cast<unsigned char>(bytes[at + 1]) << 8);
}

/// The 32-bit value stored little-endian at `at`.
constexpr std::uint32_t readLe32(std::string_view bytes, std::size_t at)
{
    return readLe16(bytes, at) | static_cast<std::uint32_t>(readLe16(bytes, at + 2)) << 16;
}

/// The 64-bit value stored little-endian at `at`.
constexpr std::uint64_t readLe64(std::string_view bytes, std::size_t at)
{
    return readLe32(bytes, at) | static_cast<std::uint64_t>(readLe32(bytes, at + 4)) << 32;
}

/// The 16-bit value stored most significant byte first at `at` (big-endian UTF-16).
constexpr std::uint16_t readBe16(std::string_view bytes, std::size_t at)
{
    return static_cast<std::uint16_t>(static_cast<unsigned char>(bytes[at]) << 8
                                      | static_cast<unsigned char>(bytes[at + 1]));
}

/// The 32-bit value stored most significant byte first at `at` (FoxPro's memo files).
constexpr std::uint32_t readBe32(std::string_view bytes, std::size_t at)
{
    std::uint32_t value = 0;
    for (std::size_t i = 0; i < 4; ++i)
        value = value << 8 | static_cast<unsigned char>(bytes[at + i]);
    return value;
}

/// Stores a 16-bit value little-endian at `at`, over the bytes there.
inline void writeLe16(std::string& bytes, std::size_t at, std::uint16_t value)
{
    bytes[at] = static_cast<char>(value & 0xFF);
    bytes[at + 1] = static_cast<char>(value >> 8);
}

/// Stores a 32-bit value little-endian at `at`, over the bytes there.
inline void writeLe32(std::string& bytes, std::size_t at, std::uint32_t value)
{
    writeLe16(bytes, at, static_cast<std::uint16_t>(value & 0xFFFF));
    writeLe16(bytes, at + 2, static_cast<std::uint16_t>(value >> 16));
}

} // namespace plataora
