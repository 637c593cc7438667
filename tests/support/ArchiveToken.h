#pragma once

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

namespace Morvek::Testing
{

enum class TokenKind
{
    Unsigned,
    Bool,
    Double,
    String
};

// One archive call: its kind and its value.
struct ArchiveToken
{
    TokenKind kind = TokenKind::Unsigned;
    uint32_t unsigned_value = 0;
    bool bool_value = false;
    double double_value = 0.0;
    std::wstring string_value;
};

using ArchiveTokens = std::vector<ArchiveToken>;

ArchiveToken U(uint32_t value);
ArchiveToken B(bool value);
ArchiveToken D(double value);
ArchiveToken S(std::wstring value);

// Doubles compare bit for bit, so a round trip that changes a NaN payload or the sign of 0 is caught.
bool operator==(const ArchiveToken& a, const ArchiveToken& b);
bool operator!=(const ArchiveToken& a, const ArchiveToken& b);
void PrintTo(const ArchiveToken& token, std::ostream* out);

} // namespace Morvek::Testing
