// A record count read from a file may claim records the file does not hold: the single-precision tables must not
// size an allocation by it. The test is a program of its own, since it replaces the global allocation functions to
// see the largest request made while a table reads.
#include "geometry/CMorvekTablesCreator.h"
#include "geometry/CMorvekTextureCoordinatesTable.h"
#include "geometry/CMorvekVerticiesNormalsTable.h"
#include "geometry/CMorvekVerticiesTable.h"
#include "geometry/GeometryDocumentTest.h"
#include "support/TokenArchive.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <functional>
#include <new>

namespace
{
std::atomic<bool> g_watching{false};
std::atomic<std::size_t> g_largest{0};
} // namespace

void* operator new(std::size_t size)
{
    if (g_watching && size > g_largest)
    {
        g_largest = size;
    }
    if (void* memory = std::malloc(size == 0 ? 1 : size))
    {
        return memory;
    }
    throw std::bad_alloc();
}

void operator delete(void* memory) noexcept
{
    std::free(memory);
}

void operator delete(void* memory, std::size_t) noexcept
{
    std::free(memory);
}

namespace Morvek
{
namespace
{

using Testing::D;
using Testing::U;

// Far below what the claimed count would reserve for any of the tables (tens of megabytes).
constexpr std::size_t kLargestAllowed = 1 << 20;

class FloatTableClaimedCountTest : public GeometryDocumentTest
{
};

TEST_F(FloatTableClaimedCountTest, ACountBeyondTheRecordsSizesNothing)
{
    CMorvekTablesCreator* creator = CMorvekTablesCreator::Instance();
    const std::vector<std::pair<CMorvekEntity*, Testing::ArchiveTokens>> tables = {
        {creator->CreateFloatVerticiesTable(m_document), {D(1), D(2), D(3)}},
        {creator->CreateFloatVerticiesNormalsTable(m_document), {D(0), D(0), D(1)}},
        {creator->CreateFloatTextureCoordinatesTable(m_document), {D(0.5), D(0.25)}},
    };
    for (const auto& [table, record] : tables)
    {
        Testing::ArchiveTokens tokens = EntityRecord(table);
        tokens.push_back(U(0xffffffffu));
        tokens.insert(tokens.end(), record.begin(), record.end());
        Testing::TokenArchive archive(tokens);
        g_largest = 0;
        g_watching = true;
        const bool read = table->ReadFromArchive(&archive);
        g_watching = false;
        EXPECT_FALSE(read) << table->EntityType();
        EXPECT_LT(g_largest, kLargestAllowed) << table->EntityType();
    }
}

} // namespace
} // namespace Morvek
