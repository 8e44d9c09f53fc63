// SPDX-FileCopyrightText: 2026 the plataora maintainers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// The postgresql:// address of the `Conexiune` setting, read strictly. Standard
// C++ only, so that the fuzzer and the sample generator use this very parser.

#include "common/message.h"

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace plataora::db {

/// How long a connection attempt may take unless the address says otherwise.
inline constexpr int kDefaultConnectTimeoutSeconds = 10;

/// What a parameter's value may be.
enum class AddressValue {
    Host, // a host name, an IP address, or a socket folder
    Port, // one number from 1 to 65535
    Text, // a name: printable, single spaces, none of ' " = ; \ or a control character
    User, // as Text, and no ':' (it would be read as a password)
    Path, // a file: as Text, with backslashes
    Choice, // one of the listed words
    Seconds, // a whole number of seconds, at least 1
    Service, // a service file entry: letters, digits, '_', '.', '-'
};

/// One libpq parameter that an address may set, and what its value may be.
struct AllowedParameter {
    std::string_view keyword;
    AddressValue value;
    std::span<const std::string_view> choices = {};
};

/// Every parameter an address may set: what a read-only report needs, and no
/// way to name a secret or a server setting.
std::span<const AllowedParameter> allowedPostgresParameters();

/// One accepted parameter, its value decoded.
struct AddressParameter {
    std::string keyword;
    std::string value;
    bool operator==(const AddressParameter&) const = default;
};

/// An accepted address: each parameter at most once, each from the table.
struct PostgresAddress {
    std::vector<AddressParameter> parameters;

    /// The value given for a keyword, or none.
    std::optional<std::string> value(std::string_view keyword) const;
};

/// The result of reading an address: the address, or why it was refused.
/// The reason never repeats any part of the address but the keyword of a
/// parameter that libpq knows. It is a clause that goes after a colon, as in
/// "the address is not accepted: <reason>.".
struct AddressReading {
    std::optional<PostgresAddress> address;
    Message refusal;
    /// The refusal is that the address names a password.
    bool namesPassword = false;
};

/// True for the text the program reads as a PostgreSQL address
/// (postgresql:// or postgres://, in any letter case).
bool isPostgresAddress(std::string_view text);

/// postgresql://[user@][host][:port][/dbname][?key=value&...]
AddressReading readPostgresAddress(std::string_view text);

/// A value as libpq's keyword=value syntax takes it, whatever it holds.
std::string conninfoQuoted(std::string_view value);

/// The connection string for an accepted address: each parameter quoted, the
/// connect timeout added where the address leaves it out, and the program's
/// own server settings (`options`) last.
std::string postgresConninfo(const PostgresAddress& address, std::string_view serverOptions);

} // namespace plataora::db
