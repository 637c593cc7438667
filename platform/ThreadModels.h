#pragma once

#include "ComTypes.h"

#include <atomic>

namespace MorvekPlatform
{
// Reference counts of objects used on one thread only.
struct SingleThreadModel
{
    static ULONG Increment(ULONG* value) noexcept { return ++*value; }
    static ULONG Decrement(ULONG* value) noexcept { return --*value; }
};

// Reference counts of objects that any thread may use.
struct MultiThreadModel
{
    static ULONG Increment(ULONG* value) noexcept { return std::atomic_ref<ULONG>(*value).fetch_add(1) + 1; }
    static ULONG Decrement(ULONG* value) noexcept { return std::atomic_ref<ULONG>(*value).fetch_sub(1) - 1; }
};
} // namespace MorvekPlatform
