// SPDX-FileCopyrightText: 2026 the plataora maintainers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "db/postgres_address.h"

#include "common/text_encoding.h"

#include <algorithm>
#include <array>
#include <charconv>

namespace plataora::db {

namespace {

// Turns a PostgreSQL address into a checked list of parameters, or into a refusal with its reason,
// and builds libpq's connection string from an accepted list. readPostgresAddress() cuts the text
// into authority, database and query, and readAuthority() cuts the authority further. Their parts
// go through Reader::add(), which decodes escapes, looks the keyword up in kAllowed, checks the
// value and stores it. The first refusal ends the reading and leaves the address unset.
// postgresConninfo() expects a list accepted this way, since it writes the keywords unquoted.
constexpr std::array<std::string_view, 6> kSslModes = {"disable", "allow",     "prefer",
                                                       "require", "verify-ca", "verify-full"};
// Not "read-write": the program's sessions are read-only, so libpq would refuse every server.
constexpr std::array<std::string_view, 5> kSessionAttributes = {"any", "read-only", "primary", "standby",
                                                                "prefer-standby"};

// The refusals list these keywords in this order, through acceptedList(). An entry of kind Choice
// needs its list of words, as an empty list would refuse every value.
constexpr std::array<AllowedParameter, 14> kAllowed = {{
    {"host", AddressValue::Host},
    {"port", AddressValue::Port},
    {"dbname", AddressValue::Text},
    {"user", AddressValue::User},
    {"sslmode", AddressValue::Choice, kSslModes},
    {"sslcert", AddressValue::Path},
    {"sslkey", AddressValue::Path},
    {"sslrootcert", AddressValue::Path},
    {"sslcrl", AddressValue::Path},
    {"sslcrldir", AddressValue::Path},
    {"connect_timeout", AddressValue::Seconds},
    {"application_name", AddressValue::Text},
    {"target_session_attrs", AddressValue::Choice, kSessionAttributes},
    {"service", AddressValue::Service},
}};

// libpq's other keywords: a refusal may name these, as they are no one's secret.
constexpr std::array<std::string_view, 26> kOtherLibpqKeywords = {
    "password",
    "passfile",
    "sslpassword",
    "options",
    "hostaddr",
    "channel_binding",
    "client_encoding",
    "fallback_application_name",
    "keepalives",
    "keepalives_idle",
    "keepalives_interval",
    "keepalives_count",
    "tcp_user_timeout",
    "sslcompression",
    "sslsni",
    "requirepeer",
    "ssl_min_protocol_version",
    "ssl_max_protocol_version",
    "gssencmode",
    "krbsrvname",
    "gsslib",
    "replication",
    "load_balance_hosts",
    "require_auth",
    "sslcertmode",
    "gssdelegation",
};

constexpr int kMaxConnectTimeoutSeconds = 3600;

struct Refusal {
    Message reason;
    // Becomes AddressReading::namesPassword, so that a caller can tell this refusal from the
    // others without reading its text.
    bool password = false;
};

std::string passwordHint()
{
#ifdef _WIN32
    return "%APPDATA%\\postgresql\\pgpass.conf";
#else
    return "~/.pgpass";
#endif
}

Refusal passwordRefusal()
{
    return {
        Message(translatable("PostgresAddress",
                             "it contains a password. Passwords are not kept in the settings file: remove "
                             "it and put it in PostgreSQL's password file (%1) or the PGPASSWORD "
                             "environment variable"),
                passwordHint()),
        true};
}

// The pointer is into the static table, so it stays valid; null means that an address may not set
// the keyword.
const AllowedParameter* allowed(std::string_view keyword)
{
    for (const AllowedParameter& p : kAllowed)
        if (p.keyword == keyword)
            return &p;
    return nullptr;
}

bool isLibpqKeyword(std::string_view keyword)
{
    return allowed(keyword) != nullptr
        || std::find(kOtherLibpqKeywords.begin(), kOtherLibpqKeywords.end(), keyword)
        != kOtherLibpqKeywords.end();
}

int hexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// A part of the address with its %XX escapes undone; none where an escape is
// broken or the result is not UTF-8.
std::optional<std::string> percentDecoded(std::string_view part)
{
    std::string out;
    out.reserve(part.size());
    for (std::size_t i = 0; i < part.size(); ++i) {
        if (part[i] != '%') {
            out += part[i];
            continue;
        }
        // An escape cut short by the end of the text gets -1 here, as a wrong digit does, so "%4"
        // is refused without reading past the end.
        const int high = i + 1 < part.size() ? hexDigit(part[i + 1]) : -1;
        const int low = i + 2 < part.size() ? hexDigit(part[i + 2]) : -1;
        if (high < 0 || low < 0)
            return std::nullopt;
        // The ș of a name arrives as "%C8%99": C8 gives 12 * 16 + 8 = 200, the first of its two
        // bytes.
        out += static_cast<char>(high * 16 + low);
        i += 2;
    }
    // Checked on the whole result, since the bytes of one character may come from several escapes.
    if (!isValidUtf8(out))
        return std::nullopt;
    return out;
}

// The plain space is not among these: valueProblem() judges it by its place. Blanks that look like
// a space or like nothing, such as U+00A0 and U+200B, are caught here.
bool isUnicodeBlankOrControl(char32_t c)
{
    return c < 0x20 || c == 0x7F || (c >= 0x80 && c <= 0x9F) || c == 0xA0 || c == 0x1680
        || (c >= 0x2000 && c <= 0x200B) || c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F
        || c == 0x3000 || c == 0xFEFF;
}

// The characters that libpq's syntax or a shell-like reading could take for
// structure, and that no name of a database, a user or a file needs.
bool isNameCharacter(char32_t c, AddressValue kind)
{
    if (isUnicodeBlankOrControl(c))
        return false;
    switch (c) {
    case '\'':
    case '"':
    case '`':
    case '=':
    case ';': return false;
    // Windows paths need it; conninfoQuoted() escapes it for libpq.
    case '\\': return kind == AddressValue::Path;
    case ':': return kind != AddressValue::User;
    default: return true;
    }
}

// True for an empty value too, so callers rule that out themselves where it matters.
bool isAsciiIn(std::string_view value, std::string_view extra)
{
    return std::all_of(value.begin(), value.end(), [&](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')
            || extra.find(c) != std::string_view::npos;
    });
}

std::optional<int> wholeNumber(std::string_view text, int lowest, int highest)
{
    // Nine digits at most fit an int, so the conversion below cannot overflow. A sign or a blank
    // is refused, while leading zeros pass: "005432" is 5432.
    if (text.empty() || text.size() > 9
        || !std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return std::nullopt;
    int number = 0;
    std::from_chars(text.data(), text.data() + text.size(), number);
    if (number < lowest || number > highest)
        return std::nullopt;
    return number;
}

// "a, b or c": the words are keywords, the same in every language.
Message choicesText(std::span<const std::string_view> choices)
{
    if (choices.size() < 2)
        return Message(choices.empty() ? std::string() : std::string(choices.front()));
    // For "any", "primary" and "standby" this collects "any, primary", and the message then joins
    // "standby" with a translatable "or".
    std::string allButLast;
    for (std::size_t i = 0; i + 1 < choices.size(); ++i) {
        if (i > 0)
            allButLast += ", ";
        allButLast += choices[i];
    }
    return Message(translatable("PostgresAddress", "%1 or %2"), allButLast, std::string(choices.back()));
}

// What a value of that kind may not hold, where it holds it.
Message forbiddenCharacter(AddressValue kind, const std::string& name)
{
    if (kind == AddressValue::Path)
        return Message(translatable("PostgresAddress",
                                    "the %1 holds a character it may not hold (a quote, = or ;, a control "
                                    "character, a blank other than single spaces between words)"),
                       name);
    if (kind == AddressValue::User)
        return Message(translatable("PostgresAddress",
                                    "the %1 holds a character it may not hold (a quote, = or ;, a control "
                                    "character, a blank other than single spaces between words, a backslash, "
                                    "or a colon)"),
                       name);
    return Message(translatable("PostgresAddress",
                                "the %1 holds a character it may not hold (a quote, = or ;, a control "
                                "character, a blank other than single spaces between words, a backslash)"),
                   name);
}

// Why the value is refused for the parameter, or nothing where it is accepted.
std::optional<Message> valueProblem(const AllowedParameter& p, std::string_view value)
{
    const std::string name(p.keyword);
    if (value.empty() && p.value != AddressValue::Port)
        return Message(translatable("PostgresAddress", "the %1 is empty"), name);
    switch (p.value) {
    case AddressValue::Host:
        if (value.find(',') != std::string_view::npos)
            return Message(
                translatable("PostgresAddress", "a list of hosts is not accepted: name one server"));
        // No % is let through here, but the value is already decoded, so a socket folder written
        // as "%2Ftmp" arrives as "/tmp" and passes.
        if (!isAsciiIn(value, ".-_:/~+"))
            return Message(translatable("PostgresAddress",
                                        "the host must be a host name, an IP address or a socket folder, of "
                                        "letters, digits and . - _ : / only"));
        return std::nullopt;
    case AddressValue::Port:
        if (value.find(',') != std::string_view::npos)
            return Message(
                translatable("PostgresAddress", "a list of ports is not accepted: name one server"));
        if (!wholeNumber(value, 1, 65535))
            return Message(translatable("PostgresAddress", "the port must be one number from 1 to 65535"));
        return std::nullopt;
    case AddressValue::Seconds:
        if (!wholeNumber(value, 1, kMaxConnectTimeoutSeconds))
            return Message(
                translatable("PostgresAddress", "the %1 must be a whole number of seconds from 1 to %2"),
                name, kMaxConnectTimeoutSeconds);
        return std::nullopt;
    case AddressValue::Choice:
        // The comparison is exact, so "Require" is refused where "require" is accepted.
        if (std::find(p.choices.begin(), p.choices.end(), value) == p.choices.end())
            return Message(translatable("PostgresAddress", "the %1 must be %2"), name,
                           choicesText(p.choices));
        return std::nullopt;
    case AddressValue::Service:
        if (!isAsciiIn(value, "_.-"))
            return Message(translatable("PostgresAddress",
                                        "the service must be a name of letters, digits and _ . - only"));
        return std::nullopt;
    case AddressValue::Text:
    case AddressValue::User:
    case AddressValue::Path: break;
    }
    // Starts as true so that a leading space counts as a second one. In "a  b" the first space is
    // accepted and sets the flag, and the second is refused.
    bool spaceBefore = true;
    for (std::size_t i = 0; i < value.size();) {
        const Utf8Step step = decodeUtf8At(value, i);
        const bool space = step.codePoint == ' ';
        if (!step.valid || (!space && !isNameCharacter(step.codePoint, p.value)) || (space && spaceBefore))
            return forbiddenCharacter(p.value, name);
        spaceBefore = space;
        // Steps over whole characters, not bytes, so that isNameCharacter() sees code points.
        i += step.length;
    }
    // Still set after the loop only if the last character was a space; an empty value has been
    // refused above.
    if (spaceBefore)
        return Message(translatable("PostgresAddress", "the %1 ends in a space"), name);
    return std::nullopt;
}

Refusal badEscape()
{
    return {Message(translatable("PostgresAddress",
                                 "a % in it is not followed by two hexadecimal digits of UTF-8 text"))};
}

// Gathers the parameters of one address. The authority, the database and the query all feed the
// same object, which is how a parameter given in two places is noticed.
class Reader {
public:
    std::optional<Refusal> add(std::string_view rawKeyword, std::string_view rawValue)
    {
        // Decoded before any comparison, so that "pass%77ord" is recognised as "password".
        const auto keyword = percentDecoded(rawKeyword);
        if (!keyword)
            return badEscape();
        // Comes before the table lookup, which would refuse these words as merely not accepted and
        // lose the hint about the password file.
        if (*keyword == "password" || *keyword == "sslpassword")
            return passwordRefusal();
        const AllowedParameter* p = allowed(*keyword);
        if (!p) {
            if (keyword->empty())
                return Refusal{
                    Message(translatable("PostgresAddress", "it holds a parameter without a name"))};
            // Known to libpq, so the message may repeat the word.
            if (isLibpqKeyword(*keyword))
                return Refusal{
                    Message(translatable("PostgresAddress",
                                         "the parameter %1 is not accepted; an address may set only %2"),
                            *keyword, acceptedList())};
            // The unknown word itself is left out of the message: it may be a piece of a value
            // that held an unescaped &.
            return Refusal{Message(translatable("PostgresAddress",
                                                "it holds a parameter that PostgreSQL does not "
                                                "know; an address may set only %1"),
                                   acceptedList())};
        }
        const auto value = percentDecoded(rawValue);
        if (!value)
            return badEscape();
        // Catches what the raw check in readAuthority() cannot see: a colon written as %3A, or a
        // user given in the query, as in "?user=ann:x". It must precede valueProblem(), which
        // would report only a forbidden character.
        if (p->value == AddressValue::User && value->find(':') != std::string::npos)
            return passwordRefusal();
        if (address.value(p->keyword))
            return Refusal{
                Message(translatable("PostgresAddress", "it gives the %1 twice"), std::string(p->keyword))};
        if (auto problem = valueProblem(*p, *value))
            return Refusal{*problem};
        address.parameters.push_back({std::string(p->keyword), *value});
        return std::nullopt;
    }

    static Message acceptedList()
    {
        std::vector<std::string_view> names;
        for (const AllowedParameter& p : kAllowed)
            names.push_back(p.keyword);
        return choicesText(names);
    }

    PostgresAddress address;
};

// Splits [user@]host[:port] while the text is still encoded, so an escaped @ or colon does not act
// as a separator. The pieces are decoded later, in Reader::add().
std::optional<Refusal> readAuthority(std::string_view authority, Reader& reader)
{
    std::string_view hostPort = authority;
    if (const std::size_t at = authority.find('@'); at != std::string_view::npos) {
        const std::string_view userInfo = authority.substr(0, at);
        hostPort = authority.substr(at + 1);
        // Tested before the count of @ signs: "ann:p@ss@db" has "ann:p" before its first @, and is
        // refused for its password, not for the second @.
        if (userInfo.find(':') != std::string_view::npos)
            return passwordRefusal();
        if (hostPort.find('@') != std::string_view::npos)
            return Refusal{Message(
                translatable("PostgresAddress", "it holds more than one @: write an @ in a user name as %1"),
                "%40")};
        if (auto refused = reader.add("user", userInfo))
            return refused;
    }
    if (hostPort.find(',') != std::string_view::npos)
        return Refusal{Message(
            translatable("PostgresAddress", "a list of hosts or ports is not accepted: name one server"))};

    std::string_view host = hostPort;
    std::optional<std::string_view> port;
    // Brackets keep the colons of an IPv6 address apart from the one before the port. In
    // "[::1]:5432" the closing bracket is at 4, so the host is the 3 characters "::1" and what
    // follows is ":5432".
    if (hostPort.starts_with('[')) {
        const std::size_t close = hostPort.find(']');
        if (close == std::string_view::npos)
            return Refusal{
                Message(translatable("PostgresAddress", "an IPv6 address in it lacks its closing ]"))};
        host = hostPort.substr(1, close - 1);
        // Checked before decoding, with a narrower set than other hosts have, so an escape or a
        // slash inside the brackets is refused.
        if (host.empty() || !isAsciiIn(host, ":."))
            return Refusal{Message(translatable(
                "PostgresAddress", "the host must be a host name, an IP address or a socket folder"))};
        const std::string_view after = hostPort.substr(close + 1);
        if (after.starts_with(':'))
            port = after.substr(1);
        else if (!after.empty())
            return Refusal{
                Message(translatable("PostgresAddress", "only a :port may follow an IPv6 address"))};
    } else if (const std::size_t colon = hostPort.find(':'); colon != std::string_view::npos) {
        // Cuts at the first colon. An IPv6 address without brackets, such as "::1", therefore
        // gives an empty host and the port ":1", which is refused.
        host = hostPort.substr(0, colon);
        port = hostPort.substr(colon + 1);
    }
    // A missing host is simply not set, which leaves the choice to libpq. A port is different:
    // once its colon is there, it must hold a number.
    if (!host.empty())
        if (auto refused = reader.add("host", host))
            return refused;
    if (port)
        if (auto refused = reader.add("port", *port))
            return refused;
    return std::nullopt;
}

} // namespace

std::span<const AllowedParameter> allowedPostgresParameters() { return kAllowed; }

std::optional<std::string> PostgresAddress::value(std::string_view keyword) const
{
    for (const AddressParameter& p : parameters)
        if (p.keyword == keyword)
            return p.value;
    return std::nullopt;
}

bool isPostgresAddress(std::string_view text)
{
    const auto startsWith = [text](std::string_view scheme) {
        if (text.size() < scheme.size())
            return false;
        for (std::size_t i = 0; i < scheme.size(); ++i) {
            // Lowers ASCII letters by hand, whatever the locale; the schemes passed in must be in
            // lower case.
            char c = text[i];
            if (c >= 'A' && c <= 'Z')
                c = static_cast<char>(c - 'A' + 'a');
            if (c != scheme[i])
                return false;
        }
        return true;
    };
    return startsWith("postgresql://") || startsWith("postgres://");
}

AddressReading readPostgresAddress(std::string_view text)
{
    AddressReading reading;
    // Fills in the reason and returns a copy of the reading, whose address is still unset at every
    // call.
    const auto refuse = [&reading](Refusal r) {
        reading.refusal = std::move(r.reason);
        reading.namesPassword = r.password;
        return reading;
    };
    if (!isPostgresAddress(text))
        return refuse({Message(translatable("PostgresAddress", "it does not begin with postgresql://"))});
    // The check above guarantees that "://" is there, so the find cannot miss.
    std::string_view rest = text.substr(text.find("://") + 3);
    if (rest.find('#') != std::string_view::npos)
        return refuse({Message(translatable("PostgresAddress", "a # part is not accepted"))});

    std::string_view query;
    bool hasQuery = false;
    if (const std::size_t q = rest.find('?'); q != std::string_view::npos) {
        query = rest.substr(q + 1);
        rest = rest.substr(0, q);
        hasQuery = true;
    }
    std::string_view authority = rest;
    std::optional<std::string_view> database;
    // Later slashes stay in the database name: "db/a/b" gives the host "db" and the database
    // "a/b".
    if (const std::size_t slash = rest.find('/'); slash != std::string_view::npos) {
        authority = rest.substr(0, slash);
        database = rest.substr(slash + 1);
    }

    Reader reader;
    if (auto refused = readAuthority(authority, reader))
        return refuse(*refused);
    // A lone slash after the host means the same as no database at all.
    if (database && !database->empty())
        if (auto refused = reader.add("dbname", *database))
            return refuse(*refused);
    // A ? with nothing after it enters the loop and is refused there as an empty pair; an empty
    // query alone would not show that the ? was written.
    if (hasQuery) {
        std::size_t start = 0;
        while (true) {
            // For "a=1&b=2" the first pair ends at 3 and the next starts at 4. No further & is
            // found then, so the end is the size, 7, and the loop stops after that pair.
            const std::size_t end = std::min(query.find('&', start), query.size());
            const std::string_view pair = query.substr(start, end - start);
            const std::size_t eq = pair.find('=');
            // An & at the very end leaves an empty last pair, which is refused as well.
            if (pair.empty() || eq == std::string_view::npos)
                return refuse({Message(translatable(
                    "PostgresAddress", "each parameter after the ? must be key=value, joined by &"))});
            if (auto refused = reader.add(pair.substr(0, eq), pair.substr(eq + 1)))
                return refuse(*refused);
            if (end == query.size())
                break;
            start = end + 1;
        }
    }
    reading.address = std::move(reader.address);
    return reading;
}

std::string conninfoQuoted(std::string_view value)
{
    std::string out = "'";
    for (const char c : value) {
        // Both characters have a meaning inside libpq's quotes: it's becomes 'it\'s'. An empty
        // value comes out as '', which still counts as a value.
        if (c == '\\' || c == '\'')
            out += '\\';
        out += c;
    }
    return out + "'";
}

std::string postgresConninfo(const PostgresAddress& address, std::string_view serverOptions)
{
    std::string out;
    const auto append = [&out](std::string_view keyword, std::string_view value) {
        if (!out.empty())
            out += ' ';
        out.append(keyword).append("=").append(conninfoQuoted(value));
    };
    for (const AddressParameter& p : address.parameters)
        append(p.keyword, p.value);
    if (!address.value("connect_timeout"))
        append("connect_timeout", std::to_string(kDefaultConnectTimeoutSeconds));
    // The address cannot set this keyword itself, as kAllowed lacks it, so these settings stand
    // alone.
    append("options", serverOptions);
    return out;
}

} // namespace plataora::db
