/*
 * Keeps one token list for both directions: each write appends to its end, while reads move a
 * separate position forward from its start. An archive can therefore replay what was written into
 * it, and writing never disturbs the read position.
 */
#include "support/TokenArchive.h"

#include "foundation/CMorvekString.h"

namespace Morvek::Testing
{

TokenArchive::TokenArchive() = default;

TokenArchive::TokenArchive(ArchiveTokens tokens) : m_tokens(std::move(tokens)) {}

bool TokenArchive::WriteUnsigned(uint32_t value)
{
    m_tokens.push_back(U(value));
    return true;
}

bool TokenArchive::WriteBool(bool value)
{
    m_tokens.push_back(B(value));
    return true;
}

bool TokenArchive::WriteDouble(double value)
{
    m_tokens.push_back(D(value));
    return true;
}

bool TokenArchive::WriteString(CMorvekString value)
{
    m_tokens.push_back(S(static_cast<const wchar_t*>(value)));
    return true;
}

// The pointer leads into m_tokens, so a later write may invalidate it; the readers copy the value
// out at once. The bounds test comes before the kind test, since at the end there is no token to
// look at.
const ArchiveToken* TokenArchive::Next(TokenKind kind)
{
    if (m_readPosition >= m_tokens.size() || m_tokens[m_readPosition].kind != kind)
    {
        return nullptr;
    }
    return &m_tokens[m_readPosition++];
}

bool TokenArchive::ReadUnsigned(uint32_t& value)
{
    const ArchiveToken* token = Next(TokenKind::Unsigned);
    // On a failed read the caller's value stays as it was.
    if (token != nullptr)
    {
        value = token->unsigned_value;
    }
    return token != nullptr;
}

bool TokenArchive::ReadBool(bool& value)
{
    const ArchiveToken* token = Next(TokenKind::Bool);
    if (token != nullptr)
    {
        value = token->bool_value;
    }
    return token != nullptr;
}

bool TokenArchive::ReadDouble(double& value)
{
    const ArchiveToken* token = Next(TokenKind::Double);
    if (token != nullptr)
    {
        value = token->double_value;
    }
    return token != nullptr;
}

bool TokenArchive::ReadString(CMorvekString& value)
{
    const ArchiveToken* token = Next(TokenKind::String);
    if (token != nullptr)
    {
        value = token->string_value.c_str();
    }
    return token != nullptr;
}

} // namespace Morvek::Testing
