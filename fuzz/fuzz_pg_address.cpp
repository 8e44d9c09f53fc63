// SPDX-FileCopyrightText: 2026 the plataora maintainers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// The postgresql:// address of the settings file is outside text that becomes
// a libpq connection string. Besides not crashing: whatever the bytes, an
// accepted address gives a string that libpq's own parser reads back as
// exactly the parameters of the table with the values accepted, the program's
// own server settings as the only `options`, and never a password; a refusal
// is plain words.

#include "db/postgres_address.h"
#include "fuzz/fuzz_check.h"

#include <libpq-fe.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

using namespace plataora::db;

namespace {

constexpr std::string_view kOwnOptions = "-c default_transaction_read_only=on -c lock_timeout=10000";

bool inTable(std::string_view keyword)
{
    const auto table = allowedPostgresParameters();
    return std::any_of(table.begin(), table.end(),
                       [&](const AllowedParameter& p) { return p.keyword == keyword; });
}

bool printableAscii(std::string_view text)
{
    return std::all_of(text.begin(), text.end(), [](char c) { return c >= 0x20 && c < 0x7F; });
}

void checkConninfo(const PostgresAddress& address)
{
    const std::string conninfo = postgresConninfo(address, kOwnOptions);
    // The Qt driver turns every ';' of its options into a blank.
    FUZZ_CHECK(conninfo.find(';') == std::string::npos);
    char* error = nullptr;
    PQconninfoOption* options = PQconninfoParse(conninfo.c_str(), &error);
    FUZZ_CHECK(options != nullptr);
    int given = 0;
    for (PQconninfoOption* o = options; o->keyword; ++o) {
        if (!o->val)
            continue;
        const std::string_view keyword(o->keyword);
        FUZZ_CHECK(keyword != "password" && keyword != "passfile" && keyword != "sslpassword");
        if (keyword == "options") {
            FUZZ_CHECK(std::string_view(o->val) == kOwnOptions);
            continue;
        }
        FUZZ_CHECK(inTable(keyword));
        const auto accepted = address.value(keyword);
        if (keyword == "connect_timeout" && !accepted) {
            FUZZ_CHECK(std::string_view(o->val) == std::to_string(kDefaultConnectTimeoutSeconds));
            continue;
        }
        FUZZ_CHECK(accepted && *accepted == o->val);
        ++given;
    }
    FUZZ_CHECK(given == static_cast<int>(address.parameters.size()));
    PQconninfoFree(options);
    PQfreemem(error);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    // Inputs that are not addresses are tried as the tail of one, too.
    for (const std::string& text : {std::string(bytes), "postgresql://" + std::string(bytes)}) {
        const AddressReading reading = readPostgresAddress(text);
        if (!reading.address) {
            FUZZ_CHECK(!reading.refusal.empty());
            // Fixed words and libpq's keywords only: no byte of a value
            // outside plain ASCII (or a control character) can reach it.
            FUZZ_CHECK(printableAscii(reading.refusal.english()));
            continue;
        }
        FUZZ_CHECK(reading.refusal.empty());
        for (const AddressParameter& p : reading.address->parameters)
            FUZZ_CHECK(inTable(p.keyword));
        checkConninfo(*reading.address);
    }
    return 0;
}
