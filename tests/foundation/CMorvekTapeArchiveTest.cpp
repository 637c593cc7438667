#include "foundation/CMorvekTapeArchive.h"

#include "foundation/CMorvekString.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace Morvek
{
namespace
{

// Values come back in the order written, each by its own type; a read of another type, or past the end, answers
// false and reads nothing, so that the next read of the right type still finds its value.
TEST(CMorvekTapeArchive, GivesBackEachValueInOrderByItsOwnType)
{
    CMorvekTapeArchive tape;
    ASSERT_TRUE(tape.WriteUnsigned(0xffffffffu));
    ASSERT_TRUE(tape.WriteBool(true));
    ASSERT_TRUE(tape.WriteDouble(-0.5));
    ASSERT_TRUE(tape.WriteString(CMorvekString(L"name")));
    EXPECT_FALSE(tape.AllRead());

    std::uint32_t number = 0;
    bool flag = false;
    double value = 0;
    CMorvekString text;
    EXPECT_FALSE(tape.ReadBool(flag)) << "an unsigned is next";
    ASSERT_TRUE(tape.ReadUnsigned(number));
    EXPECT_EQ(number, 0xffffffffu);
    EXPECT_FALSE(tape.ReadDouble(value)) << "a bool is next";
    ASSERT_TRUE(tape.ReadBool(flag));
    EXPECT_TRUE(flag);
    EXPECT_FALSE(tape.ReadString(text)) << "a double is next";
    ASSERT_TRUE(tape.ReadDouble(value));
    EXPECT_EQ(value, -0.5);
    EXPECT_FALSE(tape.ReadUnsigned(number)) << "a string is next";
    ASSERT_TRUE(tape.ReadString(text));
    EXPECT_EQ(text, CMorvekString(L"name"));
    EXPECT_TRUE(tape.AllRead());
    EXPECT_FALSE(tape.ReadUnsigned(number)) << "past the end";
    EXPECT_EQ(number, 0xffffffffu);
}

} // namespace
} // namespace Morvek
