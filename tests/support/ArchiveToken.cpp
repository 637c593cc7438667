/*
 * Builds, compares and prints the tokens that stand for archive calls. Each maker sets the kind
 * and the one field that goes with it. Comparison and printing then switch on that kind, so the
 * other fields have no say in either.
 */
#include "support/ArchiveToken.h"

#include <bit>
#include <iomanip>

namespace Morvek::Testing
{

ArchiveToken U(uint32_t value)
{
    ArchiveToken token;
    token.kind = TokenKind::Unsigned;
    token.unsigned_value = value;
    return token;
}

ArchiveToken B(bool value)
{
    ArchiveToken token;
    token.kind = TokenKind::Bool;
    token.bool_value = value;
    return token;
}

ArchiveToken D(double value)
{
    ArchiveToken token;
    token.kind = TokenKind::Double;
    token.double_value = value;
    return token;
}

ArchiveToken S(std::wstring value)
{
    ArchiveToken token;
    token.kind = TokenKind::String;
    token.string_value = std::move(value);
    return token;
}

bool operator==(const ArchiveToken& a, const ArchiveToken& b)
{
    // U(1) and B(true) already differ here, before any value is looked at.
    if (a.kind != b.kind)
    {
        return false;
    }
    switch (a.kind)
    {
    case TokenKind::Unsigned:
        return a.unsigned_value == b.unsigned_value;
    case TokenKind::Bool:
        return a.bool_value == b.bool_value;
    case TokenKind::Double:
        // A plain == would call a NaN unequal to itself.
        return std::bit_cast<uint64_t>(a.double_value) == std::bit_cast<uint64_t>(b.double_value);
    case TokenKind::String:
        return a.string_value == b.string_value;
    }
    return false;
}

bool operator!=(const ArchiveToken& a, const ArchiveToken& b)
{
    return !(a == b);
}

void PrintTo(const ArchiveToken& token, std::ostream* out)
{
    switch (token.kind)
    {
    case TokenKind::Unsigned:
        *out << "U(" << token.unsigned_value << ")";
        return;
    case TokenKind::Bool:
        *out << "B(" << (token.bool_value ? "true" : "false") << ")";
        return;
    // Seventeen significant digits tell any two different finite doubles apart: 0.1 prints as
    // 0.10000000000000001.
    case TokenKind::Double:
        *out << "D(" << std::setprecision(17) << token.double_value << ")";
        return;
    case TokenKind::String:
        *out << "S(\"";
        for (const wchar_t ch : token.string_value)
        {
            if (ch < 128)
            {
                *out << static_cast<char>(ch);
            }
            else
            {
                *out << "\\u" << std::hex << static_cast<uint32_t>(ch) << std::dec;
            }
        }
        *out << "\")";
        return;
    }
}

} // namespace Morvek::Testing
