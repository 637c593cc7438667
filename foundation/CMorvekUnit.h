#pragma once

#include "foundation/CMorvekMatrix.h"
#include "foundation/CMorvekString.h"
#include "foundation/MorvekExport.h"

#include <cstdint>
#include <vector>

namespace Morvek
{

// Length units; the values are stored in files, so the underlying type is fixed. 20 names no unit.
enum enumLengthUnit : int32_t
{
    LENGTH_UNIT_ANGSTROM = 0,
    LENGTH_UNIT_NANOMETER = 1,
    LENGTH_UNIT_MICRON = 2,
    LENGTH_UNIT_MILLIMETER = 3,
    LENGTH_UNIT_CENTIMETER = 4,
    LENGTH_UNIT_DECIMETER = 5,
    LENGTH_UNIT_METER = 6,
    LENGTH_UNIT_DEKAMETER = 7,
    LENGTH_UNIT_HECTOMETER = 8,
    LENGTH_UNIT_KILOMETER = 9,
    LENGTH_UNIT_MEGAMETER = 10,
    LENGTH_UNIT_GIGAMETER = 11,
    LENGTH_UNIT_MICROINCHE = 12,
    LENGTH_UNIT_MIL = 13,
    LENGTH_UNIT_INCH = 14,
    LENGTH_UNIT_FOOT = 15,
    LENGTH_UNIT_YARD = 16,
    LENGTH_UNIT_FATHOM = 17,
    LENGTH_UNIT_FURLONG = 18,
    LENGTH_UNIT_MILE = 19,
    LENGTH_UNIT_PRINTER_POINT = 21,
    LENGTH_UNIT_PRINTER_PICA = 22,
    LENGTH_UNIT_NATURAL_MILE = 23,
    LENGTH_UNIT_CABLE = 24,
    LENGTH_UNIT_ASTRONOMICAL = 25,
    LENGTH_UNIT_LIGHT_YEAR = 26,
    LENGTH_UNIT_PARSEC = 27,
    LENGTH_UNIT_LINK = 28,
    LENGTH_UNIT_ROD = 29,
    LENGTH_UNIT_CHAIN = 30
};

// A document's length unit and whether its scale has already been applied to the document's geometry, with the
// library's table of units (metres per unit, names and accepted aliases).
class MORVEK_EXPORT CMorvekUnit
{
public:
    // Scale not applied, metres.
    CMorvekUnit();
    CMorvekUnit(const CMorvekUnit& other);
    CMorvekUnit& operator=(const CMorvekUnit& other);
    ~CMorvekUnit();

    enumLengthUnit GetLengthUnit() const { return m_lengthUnit; }
    // No range check.
    void SetLengthUnit(enumLengthUnit unit) { m_lengthUnit = unit; }
    bool LengthUnitScaleApplied() const { return m_scaleApplied; }
    bool AllUnitsApplied() const { return m_scaleApplied; }
    void SetLengthUnitScaleApplied(bool applied) { m_scaleApplied = applied; }

    // Metres per unit; 1 for 20 and for any value outside the table.
    static double ToDefaultLenght(enumLengthUnit unit);
    // The unit's name; "Meter" for 20 and for any value outside the table.
    static CMorvekString UnitName(enumLengthUnit unit);
    // The uniform scaling by metres per unit.
    static CMorvekMatrix ToDefaultLenghtMatrix(enumLengthUnit unit);
    // Converts lengths in this object's unit to metres.
    CMorvekMatrix DefaultLengthUnitScale() const;
    // The same matrix as DefaultLengthUnitScale.
    CMorvekMatrix ToDefaultUnit() const;
    // Converts lengths given in unit from into unit to.
    static CMorvekMatrix ConversionMatrix(enumLengthUnit from, enumLengthUnit to);
    // The units offered to a user: "Meter", "Centimeter", "Millimeter", "Inch", "Foot".
    static std::vector<CMorvekString> ListLengthUnitNames();
    // The unit whose alias equals the whole name, whatever the case of its ASCII letters (aliases tried in table
    // order); metres when none does.
    static enumLengthUnit GetUnitByName(CMorvekString name);

private:
    bool m_scaleApplied;
    enumLengthUnit m_lengthUnit;
};

} // namespace Morvek
