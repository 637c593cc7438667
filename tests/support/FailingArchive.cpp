/*
 * Puts a call counter in front of another archive. Each operation asks Pass first and reaches the
 * inner archive only if it answers true. The counter only grows, so an archive that has failed
 * stays failed.
 */
#include "support/FailingArchive.h"

#include "foundation/CMorvekString.h"

namespace Morvek::Testing
{

FailingArchive::FailingArchive(CMorvekArchiveBase& inner, size_t fail_at) : m_inner(inner), m_failAt(fail_at) {}

bool FailingArchive::Pass()
{
    // With fail_at 3, calls 1 and 2 pass and the third gives 3 < 3, false; 0 and 1 both fail the
    // first call.
    return ++m_calls < m_failAt;
}

bool FailingArchive::WriteUnsigned(uint32_t value)
{
    return Pass() && m_inner.WriteUnsigned(value);
}

bool FailingArchive::WriteBool(bool value)
{
    return Pass() && m_inner.WriteBool(value);
}

bool FailingArchive::WriteDouble(double value)
{
    return Pass() && m_inner.WriteDouble(value);
}

bool FailingArchive::WriteString(CMorvekString value)
{
    return Pass() && m_inner.WriteString(std::move(value));
}

bool FailingArchive::ReadUnsigned(uint32_t& value)
{
    return Pass() && m_inner.ReadUnsigned(value);
}

bool FailingArchive::ReadBool(bool& value)
{
    return Pass() && m_inner.ReadBool(value);
}

bool FailingArchive::ReadDouble(double& value)
{
    return Pass() && m_inner.ReadDouble(value);
}

bool FailingArchive::ReadString(CMorvekString& value)
{
    return Pass() && m_inner.ReadString(value);
}

} // namespace Morvek::Testing
