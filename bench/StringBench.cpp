/*
 * Times string operations over generated text: replacing, counting, narrowing to char, decoding
 * back and parsing number lists. Each benchmark builds its input before the timed loop and runs at
 * two sizes a hundredfold apart, so the two rates show whether the cost per item stays level as
 * the text grows. The rates count characters of the source text, bytes when decoding, and numbers
 * when parsing.
 */
#include "foundation/CMorvekString.h"

#include <benchmark/benchmark.h>

#include <QString>

#include <string>
#include <vector>

namespace
{

using Morvek::CMorvekString;

// A long text of path-like lines with some non-ASCII names, as a scene's texture list would give.
CMorvekString MakeText(std::size_t line_count)
{
    std::wstring text;
    for (std::size_t i = 0; i < line_count; ++i)
    {
        text += L"C:/Users/J\u00fcrgen/textures/wood_";
        text += std::to_wstring(i);
        text += L".jpg\n";
    }
    return CMorvekString(text.c_str());
}

void BM_Replace(benchmark::State& state)
{
    const CMorvekString text = MakeText(static_cast<std::size_t>(state.range(0)));
    const CMorvekString from(L"/");
    const CMorvekString to(L"\\\\");
    for (auto _ : state)
    {
        // Replace changes the string in place, so each iteration needs a copy that still has its
        // four slashes per line; the copy is part of the time measured.
        CMorvekString copy = text;
        copy.Replace(from, to);
        benchmark::DoNotOptimize(copy.Length());
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(text.Length()));
}
BENCHMARK(BM_Replace)->Arg(1000)->Arg(100000);

void BM_Count(benchmark::State& state)
{
    const CMorvekString text = MakeText(static_cast<std::size_t>(state.range(0)));
    // Occurs once per line, so 1,000 lines hold 1,000 matches.
    const CMorvekString sub(L"wood");
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(text.Count(sub));
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(text.Length()));
}
BENCHMARK(BM_Count)->Arg(1000)->Arg(100000);

void BM_Narrow(benchmark::State& state)
{
    CMorvekString text = MakeText(static_cast<std::size_t>(state.range(0)));
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(static_cast<const char*>(text));
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(text.Length()));
}
BENCHMARK(BM_Narrow)->Arg(1000)->Arg(100000);

std::string MakeNarrowText(std::size_t line_count)
{
    CMorvekString text = MakeText(line_count);
    // The std::string owns its characters, so the result stays valid once the local text is gone.
    return std::string(static_cast<const char*>(text));
}

// Decoding the narrow text back, beside the toolkit's own UTF-8 decoder on the same bytes as the peer.
void BM_FromNarrow(benchmark::State& state)
{
    const std::string narrow = MakeNarrowText(static_cast<std::size_t>(state.range(0)));
    for (auto _ : state)
    {
        // Only a pointer is passed, so the end has to be found from the terminator, while the Qt
        // peer is given the size.
        const CMorvekString decoded(narrow.c_str());
        benchmark::DoNotOptimize(decoded.Length());
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(narrow.size()));
}
BENCHMARK(BM_FromNarrow)->Arg(1000)->Arg(100000);

void BM_FromNarrowQtPeer(benchmark::State& state)
{
    const std::string narrow = MakeNarrowText(static_cast<std::size_t>(state.range(0)));
    for (auto _ : state)
    {
        const QString decoded = QString::fromUtf8(narrow.data(), static_cast<qsizetype>(narrow.size()));
        benchmark::DoNotOptimize(decoded.size());
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(narrow.size()));
}
BENCHMARK(BM_FromNarrowQtPeer)->Arg(1000)->Arg(100000);

void BM_ParseValues(benchmark::State& state)
{
    std::wstring list;
    for (std::int64_t i = 0; i < state.range(0); ++i)
    {
        // to_wstring writes six decimals: i = 3 gives "0.750000", and a separator follows the last
        // value too.
        list += std::to_wstring(static_cast<double>(i) * 0.25);
        list += L", ";
    }
    const CMorvekString text(list.c_str());
    std::vector<double> values;
    for (auto _ : state)
    {
        // Clearing keeps the vector's capacity, so later iterations can fill storage that is
        // already allocated.
        values.clear();
        text.ParseValues(values);
        benchmark::DoNotOptimize(values.data());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_ParseValues)->Arg(1000)->Arg(100000);

} // namespace
