#pragma once

#include "foundation/CMorvekArchiveBase.h"
#include "support/ArchiveToken.h"

#include <cstddef>

namespace Morvek::Testing
{

// A typed in-memory archive: every write appends a (kind, value) token; reads replay the tokens in order. A read
// whose next token is missing or of another kind answers false and consumes nothing.
class TokenArchive : public CMorvekArchiveBase
{
public:
    TokenArchive();
    // Reads replay these tokens.
    explicit TokenArchive(ArchiveTokens tokens);

    bool WriteUnsigned(uint32_t value) override;
    bool WriteBool(bool value) override;
    bool WriteDouble(double value) override;
    bool WriteString(CMorvekString value) override;
    bool ReadUnsigned(uint32_t& value) override;
    bool ReadBool(bool& value) override;
    bool ReadDouble(double& value) override;
    bool ReadString(CMorvekString& value) override;

    const ArchiveTokens& Tokens() const { return m_tokens; }
    // The number of tokens read so far.
    size_t ReadCount() const { return m_readPosition; }
    bool AllRead() const { return m_readPosition == m_tokens.size(); }

private:
    // The next token when it is of that kind (and consumes it); null otherwise.
    const ArchiveToken* Next(TokenKind kind);

    ArchiveTokens m_tokens;
    size_t m_readPosition = 0;
};

} // namespace Morvek::Testing
