#pragma once

#include "ComTypes.h"

namespace MorvekPlatform
{
// The reference count of an object, kept by the rules of ThreadModel (SingleThreadModel or MultiThreadModel). It
// starts at 0: whoever makes the object takes the first reference.
template <class ThreadModel> class CReferenceCount
{
public:
    ULONG InternalAddRef() noexcept { return ThreadModel::Increment(&m_dwRef); }
    ULONG InternalRelease() noexcept { return ThreadModel::Decrement(&m_dwRef); }

    ULONG m_dwRef = 0;
};
} // namespace MorvekPlatform
