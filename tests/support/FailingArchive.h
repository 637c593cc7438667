#pragma once

#include "foundation/CMorvekArchiveBase.h"

#include <cstddef>

namespace Morvek::Testing
{

// Forwards to another archive until call number fail_at (counted from 1 over all eight operations), which answers
// false without reaching the other archive, as does every later call. Counts the calls made after the failure, so
// a caller that goes on after a false is caught.
class FailingArchive : public CMorvekArchiveBase
{
public:
    FailingArchive(CMorvekArchiveBase& inner, size_t fail_at);

    bool WriteUnsigned(uint32_t value) override;
    bool WriteBool(bool value) override;
    bool WriteDouble(double value) override;
    bool WriteString(CMorvekString value) override;
    bool ReadUnsigned(uint32_t& value) override;
    bool ReadBool(bool& value) override;
    bool ReadDouble(double& value) override;
    bool ReadString(CMorvekString& value) override;

    size_t CallCount() const { return m_calls; }
    bool Failed() const { return m_calls >= m_failAt; }
    size_t CallsAfterFailure() const { return Failed() ? m_calls - m_failAt : 0; }

private:
    // Counts the call; true when it may go through.
    bool Pass();

    CMorvekArchiveBase& m_inner;
    size_t m_failAt;
    size_t m_calls = 0;
};

} // namespace Morvek::Testing
