/*
 * Checks the lookup of length units by name, their size in metres, the matrices between them and
 * the state of a CMorvekUnit object. The metre is both the base of the factors and the fallback: a
 * name without a match and a number outside the units give it, with no sign of failure. The name
 * and factor tests run from tables, and a loop ties names and lookup together.
 */
#include "foundation/CMorvekUnit.h"

#include <gtest/gtest.h>

namespace Morvek
{
namespace
{

struct NameCase
{
    const wchar_t* name;
    enumLengthUnit unit;
};

class CMorvekUnitByName : public ::testing::TestWithParam<NameCase>
{
};

// The lookup folds case but neither trims nor matches parts of a text: "Feet" is the foot, while "
// mm" with its leading blank falls back to the metre. From the result alone, "Metre" and "rods"
// cannot be told apart.
TEST_P(CMorvekUnitByName, MatchesTheWholeLowerCasedText)
{
    EXPECT_EQ(CMorvekUnit::GetUnitByName(GetParam().name), GetParam().unit);
}

INSTANTIATE_TEST_SUITE_P(Table, CMorvekUnitByName,
                         ::testing::ValuesIn(std::vector<NameCase>{
                             {L"MM", LENGTH_UNIT_MILLIMETER},
                             {L"Feet", LENGTH_UNIT_FOOT},
                             {L"INCHS", LENGTH_UNIT_INCH},
                             {L"Light Year", LENGTH_UNIT_LIGHT_YEAR},
                             {L"lightyears", LENGTH_UNIT_LIGHT_YEAR},
                             {L"Metre", LENGTH_UNIT_METER},
                             {L"printer PICA", LENGTH_UNIT_PRINTER_PICA},
                             {L"Microinches", LENGTH_UNIT_MICROINCHE},
                             {L"KM", LENGTH_UNIT_KILOMETER},
                             // Not an alias as a whole: metres.
                             {L" mm", LENGTH_UNIT_METER},
                             {L"", LENGTH_UNIT_METER},
                             {L"rods", LENGTH_UNIT_METER},
                             {L"inches", LENGTH_UNIT_METER},
                             {L"lightyear ", LENGTH_UNIT_METER},
                             // Only ASCII letters fold: the Kelvin sign and the dotted capital I lower-case to
                             // "k" and "i" in Unicode, yet name no unit.
                             {L"\u212Am", LENGTH_UNIT_METER},
                             {L"M\u0130L", LENGTH_UNIT_METER},
                         }));

TEST(CMorvekUnit, NamesRoundTripThroughTheAliases)
{
    for (int32_t value = 0; value <= 30; ++value)
    {
        // Value 20 is left out because its name is Meter, which is also the name given for values
        // outside the units, as the factor table shows.
        if (value == 20)
        {
            continue;
        }
        const auto unit = static_cast<enumLengthUnit>(value);
        CMorvekString lower = CMorvekUnit::UnitName(unit);
        lower.ToLower();
        EXPECT_EQ(CMorvekUnit::GetUnitByName(lower), unit) << value;
    }
}

// The unit is kept as a plain number so that rows can also hold values that name no unit, such as
// 31 and -1.
struct FactorCase
{
    int32_t unit;
    double metres;
    const wchar_t* name;
};

class CMorvekUnitFactor : public ::testing::TestWithParam<FactorCase>
{
};

TEST_P(CMorvekUnitFactor, MetresPerUnitAndName)
{
    const auto unit = static_cast<enumLengthUnit>(GetParam().unit);
    // The factors run from below a thousandth to about 9.46e15. EXPECT_DOUBLE_EQ allows four units
    // in the last place, a margin that grows with the value and so suits them all.
    EXPECT_DOUBLE_EQ(CMorvekUnit::ToDefaultLenght(unit), GetParam().metres);
    EXPECT_TRUE(CMorvekUnit::UnitName(unit) == GetParam().name);
}

INSTANTIATE_TEST_SUITE_P(Table, CMorvekUnitFactor,
                         ::testing::ValuesIn(std::vector<FactorCase>{
                             {15, 0.3048, L"Foot"},
                             {20, 1.0, L"Meter"},
                             {21, 0.0003527777777777778, L"Printer Point"},
                             {22, 0.0042333333333333, L"Printer Pica"},
                             {25, 149597870691.0, L"Astronomical"},
                             {26, 9.4607304725808e15, L"Light Year"},
                             {31, 1.0, L"Meter"},
                             {-1, 1.0, L"Meter"},
                         }));

TEST(CMorvekUnit, MatricesAndDefaults)
{
    // The scale is the ratio of the metres per unit: 0.0254 / 0.001 = 25.4 from inch to
    // millimetre, and 1 / 25.4 the other way.
    const CMorvekMatrix inch_to_mm = CMorvekUnit::ConversionMatrix(LENGTH_UNIT_INCH, LENGTH_UNIT_MILLIMETER);
    EXPECT_DOUBLE_EQ(inch_to_mm.M(0, 0), 25.4);
    EXPECT_DOUBLE_EQ(inch_to_mm.M(2, 2), 25.4);
    EXPECT_DOUBLE_EQ(CMorvekUnit::ConversionMatrix(LENGTH_UNIT_MILLIMETER, LENGTH_UNIT_INCH).M(1, 1), 1 / 25.4);
    EXPECT_EQ(CMorvekUnit::ToDefaultLenghtMatrix(LENGTH_UNIT_MILLIMETER),
              CMorvekMatrix::CreateScalling(0.001, 0.001, 0.001));

    CMorvekUnit unit;
    EXPECT_EQ(unit.GetLengthUnit(), LENGTH_UNIT_METER);
    EXPECT_FALSE(unit.LengthUnitScaleApplied());
    EXPECT_TRUE(unit.DefaultLengthUnitScale().IsIdentity());
    unit.SetLengthUnit(LENGTH_UNIT_FOOT);
    unit.SetLengthUnitScaleApplied(true);
    // With the length flag set, the flag for all units and the matrix to the default unit both
    // agree with their length counterparts.
    EXPECT_TRUE(unit.AllUnitsApplied());
    EXPECT_EQ(unit.ToDefaultUnit(), unit.DefaultLengthUnitScale());
    CMorvekUnit copy;
    // The target starts as metre with its flag off, so the foot and the set flag can only have
    // come from the assignment.
    copy = unit;
    EXPECT_EQ(copy.GetLengthUnit(), LENGTH_UNIT_FOOT);
    EXPECT_TRUE(copy.LengthUnitScaleApplied());

    const std::vector<CMorvekString> names = CMorvekUnit::ListLengthUnitNames();
    // Stops the test on a wrong size, since the lines below index up to element 4.
    ASSERT_EQ(names.size(), 5u);
    EXPECT_TRUE(names[0] == L"Meter");
    EXPECT_TRUE(names[3] == L"Inch");
    EXPECT_TRUE(names[4] == L"Foot");
}

} // namespace
} // namespace Morvek
