/*
 * Turns a length unit into metres, a display name or a uniform scaling matrix, and a name back
 * into a unit. Two constant tables carry the data: one indexed by the unit's value for factors and
 * names, the other searched in order for accepted spellings. The conversions share one
 * range-checked lookup, so an unknown value behaves as metres instead of failing. An object pairs
 * a unit with a flag that its scale has been applied, and no conversion here consults that flag.
 */
#include "foundation/CMorvekUnit.h"

#include "platform/codecs/AsciiCase.h"

#include <iterator>
#include <string_view>

namespace Morvek
{

namespace
{

// A row is found by its position, so rows must not be reordered or removed: that would change what
// a stored unit value means.
struct UnitEntry
{
    // Multiplying a length by this gives metres: 3 feet are 3 * 0.3048 = 0.9144.
    double metres_per_unit;
    const wchar_t* name;
};

// Indexed by unit value; 20 names no unit and answers like a value outside the table.
const UnitEntry kUnits[] = {
    {1e-10, L"Angstrom"},
    {1e-9, L"Nanometer"},
    {1e-6, L"Micron"},
    {0.001, L"Millimeter"},
    {0.01, L"Centimeter"},
    {0.1, L"Decimeter"},
    {1.0, L"Meter"},
    {10.0, L"Dekameter"},
    {100.0, L"Hectometer"},
    {1000.0, L"Kilometer"},
    {1e6, L"Megameter"},
    {1e9, L"Gigameter"},
    {2.54e-8, L"Microinche"},
    {2.54e-5, L"Mil"},
    {0.0254, L"Inch"},
    {0.3048, L"Foot"},
    {0.9144, L"Yard"},
    {1.8288, L"Fathom"},
    {201.168, L"Furlong"},
    {1609.344, L"Mile"},
    {1.0, L"Meter"},
    {0.0254 / 72.0, L"Printer Point"},
    // This decimal, not 0.0254 / 6.
    {0.0042333333333333, L"Printer Pica"},
    {1852.0, L"Natural Mile"},
    {185.2, L"Cable"},
    {149597870691.0, L"Astronomical"},
    {9.4607304725808e15, L"Light Year"},
    {3.085677581306e16, L"Parsec"},
    {0.201168, L"Link"},
    {5.0292, L"Rod"},
    {20.1168, L"Chain"},
};

// Several spellings may lead to one unit. Upper-case variants need no rows of their own, as the
// search ignores ASCII case.
struct UnitAlias
{
    const wchar_t* alias;
    enumLengthUnit unit;
};

// In the order they are tried.
const UnitAlias kAliases[] = {
    {L"angstrom", LENGTH_UNIT_ANGSTROM},
    {L"angstroms", LENGTH_UNIT_ANGSTROM},
    {L"nanometer", LENGTH_UNIT_NANOMETER},
    {L"nanometers", LENGTH_UNIT_NANOMETER},
    {L"micron", LENGTH_UNIT_MICRON},
    {L"microns", LENGTH_UNIT_MICRON},
    {L"millimeter", LENGTH_UNIT_MILLIMETER},
    {L"millimeters", LENGTH_UNIT_MILLIMETER},
    {L"mm", LENGTH_UNIT_MILLIMETER},
    {L"centimeter", LENGTH_UNIT_CENTIMETER},
    {L"centimeters", LENGTH_UNIT_CENTIMETER},
    {L"cm", LENGTH_UNIT_CENTIMETER},
    {L"decimeter", LENGTH_UNIT_DECIMETER},
    {L"decimeters", LENGTH_UNIT_DECIMETER},
    {L"meter", LENGTH_UNIT_METER},
    {L"metre", LENGTH_UNIT_METER},
    {L"meters", LENGTH_UNIT_METER},
    {L"m", LENGTH_UNIT_METER},
    {L"dekameter", LENGTH_UNIT_DEKAMETER},
    {L"dekameters", LENGTH_UNIT_DEKAMETER},
    {L"hectometer", LENGTH_UNIT_HECTOMETER},
    {L"hectometers", LENGTH_UNIT_HECTOMETER},
    {L"kilometer", LENGTH_UNIT_KILOMETER},
    {L"kilometers", LENGTH_UNIT_KILOMETER},
    {L"km", LENGTH_UNIT_KILOMETER},
    {L"megameter", LENGTH_UNIT_MEGAMETER},
    {L"megameters", LENGTH_UNIT_MEGAMETER},
    {L"gigameter", LENGTH_UNIT_GIGAMETER},
    {L"gigameters", LENGTH_UNIT_GIGAMETER},
    {L"microinche", LENGTH_UNIT_MICROINCHE},
    {L"microinches", LENGTH_UNIT_MICROINCHE},
    {L"mil", LENGTH_UNIT_MIL},
    {L"mils", LENGTH_UNIT_MIL},
    {L"inch", LENGTH_UNIT_INCH},
    {L"inchs", LENGTH_UNIT_INCH},
    {L"foot", LENGTH_UNIT_FOOT},
    {L"feet", LENGTH_UNIT_FOOT},
    {L"ft", LENGTH_UNIT_FOOT},
    {L"yard", LENGTH_UNIT_YARD},
    {L"fathom", LENGTH_UNIT_FATHOM},
    {L"fathoms", LENGTH_UNIT_FATHOM},
    {L"furlong", LENGTH_UNIT_FURLONG},
    {L"furlongs", LENGTH_UNIT_FURLONG},
    {L"mile", LENGTH_UNIT_MILE},
    {L"miles", LENGTH_UNIT_MILE},
    {L"printer point", LENGTH_UNIT_PRINTER_POINT},
    {L"printer pica", LENGTH_UNIT_PRINTER_PICA},
    {L"natural mile", LENGTH_UNIT_NATURAL_MILE},
    {L"natural miles", LENGTH_UNIT_NATURAL_MILE},
    {L"cable", LENGTH_UNIT_CABLE},
    {L"cables", LENGTH_UNIT_CABLE},
    {L"astronomical", LENGTH_UNIT_ASTRONOMICAL},
    {L"astronomicals", LENGTH_UNIT_ASTRONOMICAL},
    {L"light year", LENGTH_UNIT_LIGHT_YEAR},
    {L"lightyear", LENGTH_UNIT_LIGHT_YEAR},
    {L"lightyears", LENGTH_UNIT_LIGHT_YEAR},
    {L"parsec", LENGTH_UNIT_PARSEC},
    {L"link", LENGTH_UNIT_LINK},
    {L"rod", LENGTH_UNIT_ROD},
    {L"chain", LENGTH_UNIT_CHAIN},
};

// The reference is to constant static data, so it stays valid after the call.
const UnitEntry& EntryOf(enumLengthUnit unit)
{
    const auto index = static_cast<int32_t>(unit);
    // The index is signed, so negative values are caught as well; 30 is the last value in the
    // table and 31 the first to fall back to metres.
    if (index < 0 || index >= static_cast<int32_t>(std::size(kUnits)))
    {
        return kUnits[LENGTH_UNIT_METER];
    }
    return kUnits[index];
}

} // namespace

CMorvekUnit::CMorvekUnit() : m_scaleApplied(false), m_lengthUnit(LENGTH_UNIT_METER) {}

CMorvekUnit::CMorvekUnit(const CMorvekUnit& other) = default;

CMorvekUnit& CMorvekUnit::operator=(const CMorvekUnit& other) = default;

CMorvekUnit::~CMorvekUnit() = default;

double CMorvekUnit::ToDefaultLenght(enumLengthUnit unit)
{
    return EntryOf(unit).metres_per_unit;
}

CMorvekString CMorvekUnit::UnitName(enumLengthUnit unit)
{
    return CMorvekString(EntryOf(unit).name);
}

CMorvekMatrix CMorvekUnit::ToDefaultLenghtMatrix(enumLengthUnit unit)
{
    const double factor = ToDefaultLenght(unit);
    return CMorvekMatrix::CreateScalling(factor, factor, factor);
}

// The scaling is returned even when the flag says it was already applied, so a caller has to check
// LengthUnitScaleApplied first or the geometry would be scaled twice.
CMorvekMatrix CMorvekUnit::DefaultLengthUnitScale() const
{
    return ToDefaultLenghtMatrix(m_lengthUnit);
}

CMorvekMatrix CMorvekUnit::ToDefaultUnit() const
{
    return DefaultLengthUnitScale();
}

CMorvekMatrix CMorvekUnit::ConversionMatrix(enumLengthUnit from, enumLengthUnit to)
{
    // Goes through metres: inches to millimetres gives 0.0254 / 0.001 = 25.4. No factor in the
    // table is zero, so the division is defined.
    const double factor = ToDefaultLenght(from) / ToDefaultLenght(to);
    return CMorvekMatrix::CreateScalling(factor, factor, factor);
}

std::vector<CMorvekString> CMorvekUnit::ListLengthUnitNames()
{
    // The names are read from the table and each is also an alias, so GetUnitByName maps a chosen
    // name back to its unit. A position in this list is not a unit value.
    return {UnitName(LENGTH_UNIT_METER), UnitName(LENGTH_UNIT_CENTIMETER), UnitName(LENGTH_UNIT_MILLIMETER),
            UnitName(LENGTH_UNIT_INCH), UnitName(LENGTH_UNIT_FOOT)};
}

enumLengthUnit CMorvekUnit::GetUnitByName(CMorvekString name)
{
    // The view borrows the characters of the by-value parameter, which outlives the search.
    const std::wstring_view text(name, name.Length());
    for (const UnitAlias& entry : kAliases)
    {
        // The whole text has to match: "MM" finds millimetres, but " mm" with a leading space does
        // not, as nothing is trimmed.
        if (MorvekCodecs::EqualsIgnoringAsciiCase(text, std::wstring_view(entry.alias)))
        {
            return entry.unit;
        }
    }
    // An empty or unknown name gives the same answer as "meter", so a caller cannot tell the two
    // apart from the result.
    return LENGTH_UNIT_METER;
}

} // namespace Morvek
