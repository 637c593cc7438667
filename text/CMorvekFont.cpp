/*
 * Keeps a font's name, size, face file names and style flags, and lets them be compared, archived
 * and listed as properties. Writing and reading walk the fields in one fixed order, and the reader
 * takes the shorter or differently typed records of older files according to the version the
 * documents container holds. The three style setters share one helper that leaves at most one flag
 * on; reading does not go through it.
 */
#include "text/CMorvekFont.h"

#include "document/CMorvekDocumentsContainer.h"
#include "foundation/CMorvekArchiveBase.h"

#include <iterator>

namespace Morvek
{

namespace
{

// Files before this version hold the size as an unsigned number of twelfths.
constexpr uint32_t kVersionOfDoubleSize = 10010;
// Files before this version end the record after the size.
constexpr uint32_t kVersionOfFacesAndFlags = 10008;

} // namespace

CMorvekFont::CMorvekFont()
    : CMorvekDataMembersManager(false), m_size(1.0), m_bold(false), m_italic(false), m_boldItalic(false)
{
}

bool CMorvekFont::operator==(const CMorvekFont& other) const
{
    return m_name == other.m_name && m_size == other.m_size && m_fileNormal == other.m_fileNormal &&
           m_fileBold == other.m_fileBold && m_fileBoldItalic == other.m_fileBoldItalic &&
           m_fileItalic == other.m_fileItalic && m_bold == other.m_bold && m_italic == other.m_italic &&
           m_boldItalic == other.m_boldItalic;
}

bool CMorvekFont::operator!=(const CMorvekFont& other) const
{
    return !(*this == other);
}

bool CMorvekFont::WriteIntoArchive(CMorvekArchiveBase* archive)
{
    // The order is the file format: ReadFromArchive takes the fields back in the same sequence, so
    // a field moved here has to move there too, and files already written would no longer read.
    return archive->WriteString(m_name) && archive->WriteDouble(m_size) && archive->WriteString(m_fileNormal) &&
           archive->WriteString(m_fileBold) && archive->WriteString(m_fileBoldItalic) &&
           archive->WriteString(m_fileItalic) && archive->WriteBool(m_bold) && archive->WriteBool(m_italic) &&
           archive->WriteBool(m_boldItalic);
}

bool CMorvekFont::ReadFromArchive(CMorvekArchiveBase* archive)
{
    // Asked of the container because the record carries no version of its own.
    const uint32_t version = CMorvekDocumentsContainer::DocumentsContainer()->VersionOfLastMvkFileReadFromArchive();
    if (!archive->ReadString(m_name))
    {
        return false;
    }
    if (version < kVersionOfDoubleSize)
    {
        uint32_t twelfths = 0;
        if (!archive->ReadUnsigned(twelfths))
        {
            return false;
        }
        // A stored 18 becomes 1.5. The division is done in double, as an integer one would drop
        // the fraction.
        m_size = static_cast<double>(twelfths) / 12.0;
    }
    else if (!archive->ReadDouble(m_size))
    {
        return false;
    }
    if (version < kVersionOfFacesAndFlags)
    {
        return true;
    }
    return archive->ReadString(m_fileNormal) && archive->ReadString(m_fileBold) &&
           archive->ReadString(m_fileBoldItalic) && archive->ReadString(m_fileItalic) && archive->ReadBool(m_bold) &&
           archive->ReadBool(m_italic) && archive->ReadBool(m_boldItalic);
}

void CMorvekFont::SetExclusiveFlag(bool& flag, bool on)
{
    // The flag passed in is itself one of the three members cleared here, so it has to be assigned
    // last; the other order would leave it off.
    if (on)
    {
        m_bold = false;
        m_italic = false;
        m_boldItalic = false;
    }
    flag = on;
}

void CMorvekFont::SetBold(bool bold)
{
    SetExclusiveFlag(m_bold, bold);
}

void CMorvekFont::SetItalic(bool italic)
{
    SetExclusiveFlag(m_italic, italic);
}

void CMorvekFont::SetBoldItalic(bool bold_italic)
{
    SetExclusiveFlag(m_boldItalic, bold_italic);
}

const void* CMorvekFont::DataMemberSearch(int index, enumDataMemberType& kind, CMorvekString& name, bool for_change)
{
    // Makes the base store its own property count, which is read back at once because the count
    // branch below overwrites it with the total.
    CMorvekDataMembersManager::DataMemberSearch(SPECIAL_COMMAND_COUNT_MEMBERS, kind, name, for_change);
    const int base_count = StoredMembersCount();
    if (index < base_count)
    {
        return CMorvekDataMembersManager::DataMemberSearch(index, kind, name, for_change);
    }
    // The table holds addresses of the members, so the caller gets the font's own field and not a
    // copy, good only while the font lives.
    const struct
    {
        const wchar_t* name;
        enumDataMemberType kind;
        const void* value;
    } properties[] = {
        {L"Font Name", DATA_MEMBER_STRING, &m_name},
        {L"Font File Normal", DATA_MEMBER_STRING, &m_fileNormal},
        {L"Font File Bold", DATA_MEMBER_STRING, &m_fileBold},
        {L"Font File Bold Italic", DATA_MEMBER_STRING, &m_fileBoldItalic},
        {L"Font File Italic", DATA_MEMBER_STRING, &m_fileItalic},
        {L"Font Size", DATA_MEMBER_DOUBLE, &m_size},
        {L"IsBold", DATA_MEMBER_BOOL, &m_bold},
        {L"IsItalic", DATA_MEMBER_BOOL, &m_italic},
        {L"IsBoldItalic", DATA_MEMBER_BOOL, &m_boldItalic},
    };
    const int own_count = static_cast<int>(std::size(properties));
    if (index == SPECIAL_COMMAND_COUNT_MEMBERS)
    {
        StoreMembersCount(base_count + own_count);
        return nullptr;
    }
    // With a base count of 3, index 3 is "Font Name" and index 11 "IsBoldItalic"; index 12 gives
    // 9, past the table, and so null.
    const int own = index - base_count;
    if (own >= own_count)
    {
        return nullptr;
    }
    kind = properties[own].kind;
    name = properties[own].name;
    return properties[own].value;
}

} // namespace Morvek
