#pragma once

// The processor's vector extensions beyond the baseline the library is built for: whether the compiler can build a
// function for them, the mark that does, and the check at run time of whether the processor has them. Elsewhere
// MORVEK_SYSTEM_HAS_X86_EXTENSIONS is 0, the marks are empty and the checks answer false.
#if (defined(__GNUC__) || defined(__clang__)) && (defined(__x86_64__) || defined(__i386__))
#define MORVEK_SYSTEM_HAS_X86_EXTENSIONS 1
#define MORVEK_SYSTEM_FOR_AVX2 __attribute__((target("avx2")))
#define MORVEK_SYSTEM_FOR_AVX512 __attribute__((target("avx512f,avx512dq,avx512vl,avx512bw")))
#else
#define MORVEK_SYSTEM_HAS_X86_EXTENSIONS 0
#define MORVEK_SYSTEM_FOR_AVX2
#define MORVEK_SYSTEM_FOR_AVX512
#endif

namespace MorvekSystem
{

// Whether the processor runs what MORVEK_SYSTEM_FOR_AVX2 builds: 256-bit vectors of integers and doubles.
inline bool ProcessorHasAvx2() noexcept
{
#if MORVEK_SYSTEM_HAS_X86_EXTENSIONS
    return __builtin_cpu_supports("avx2");
#else
    return false;
#endif
}

// Whether the processor runs what MORVEK_SYSTEM_FOR_AVX512 builds: 512-bit vectors with their masks, and the
// narrower vectors with those masks.
inline bool ProcessorHasAvx512() noexcept
{
#if MORVEK_SYSTEM_HAS_X86_EXTENSIONS
    return __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512dq") &&
           __builtin_cpu_supports("avx512vl") && __builtin_cpu_supports("avx512bw");
#else
    return false;
#endif
}

} // namespace MorvekSystem
