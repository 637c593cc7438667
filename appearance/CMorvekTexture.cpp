/*
 * Keeps a texture's file name and mapping values, and turns them into a file name to use, an
 * archive record or an editable property. A new image enters through SetFilename, which runs Clear
 * first unless told to keep attributes, so a run-time name, path, scale or image size has to be
 * set after it. FullFilename then chooses among the run-time name, the stored name and the path.
 * Comparisons look only at values the archive record also holds.
 */
#include "appearance/CMorvekTexture.h"

#include "foundation/CMorvekArchiveBase.h"
#include "foundation/MorvekFileSystem.h"

#include <utility>

namespace Morvek
{

namespace
{

// What the record's first field holds; a reader ignores it.
constexpr std::uint32_t kRecordMark = 1;
constexpr std::int32_t kUnsetImageSize = -1;

} // namespace

CMorvekTexture::CMorvekTexture()
    : CMorvekDataMembersManager(false), m_angle(0.0), m_uScale(1.0), m_vScale(1.0), m_imageWidth(kUnsetImageSize),
      m_imageHeight(kUnsetImageSize)
{
}

CMorvekTexture::CMorvekTexture(CMorvekString filename) : CMorvekTexture()
{
    SetFilename(std::move(filename), false);
}

CMorvekTexture::CMorvekTexture(const CMorvekTexture& other) = default;

CMorvekTexture& CMorvekTexture::operator=(const CMorvekTexture& other) = default;

CMorvekTexture::~CMorvekTexture() = default;

int CMorvekTexture::DefaultMembersCount()
{
    static const int count = CMorvekTexture().DataMembersCount();
    return count;
}

bool CMorvekTexture::WriteIntoArchive(CMorvekArchiveBase* archive)
{
    return archive->WriteUnsigned(kRecordMark) && archive->WriteString(m_filename) && archive->WriteDouble(m_angle) &&
           archive->WriteDouble(m_uScale) && archive->WriteDouble(m_vScale);
}

bool CMorvekTexture::ReadFromArchive(CMorvekArchiveBase* archive)
{
    std::uint32_t mark = 0;
    // The fields come in the order WriteIntoArchive puts them, so both chains must change
    // together. The mark is read only to move past it, and && stops at the first failure.
    return archive->ReadUnsigned(mark) && archive->ReadString(m_filename) && archive->ReadDouble(m_angle) &&
           archive->ReadDouble(m_uScale) && archive->ReadDouble(m_vScale);
}

const void* CMorvekTexture::DataMemberSearch(int index, enumDataMemberType& kind, CMorvekString& name, bool for_change)
{
    if (index == SPECIAL_COMMAND_COUNT_MEMBERS)
    {
        StoreMembersCount(1);
        return nullptr;
    }
    if (index != 0)
    {
        return nullptr;
    }
    if (for_change)
    {
        // Runs before the address is handed out, so the reset cannot wipe a value stored there
        // afterwards.
        SetFilename(m_filename, false);
    }
    kind = DATA_MEMBER_FILENAME;
    name = L"Texture Filename";
    return &m_filename;
}

void CMorvekTexture::SetFilename(CMorvekString name, bool keep_attributes)
{
    // The name is a copy: the property hook passes the very member that Clear empties.
    if (!keep_attributes)
    {
        Clear();
    }
    name.ReplaceSlashWithSystemSlash();
    m_filename = std::move(name);
}

void CMorvekTexture::SetRunTimeFilename(CMorvekString name)
{
    name.ReplaceSlashWithSystemSlash();
    m_runTimeFilename = std::move(name);
}

void CMorvekTexture::SetPath(CMorvekString folder)
{
    if (!folder.IsEmpty())
    {
        folder.ReplaceSlashWithSystemSlash();
        // Tested after the slashes are converted: "maps/" has become "maps\" and gets no second
        // separator, while "maps" gains one.
        if (folder.LastCh() != L'\\')
        {
            folder += L'\\';
        }
    }
    m_path = std::move(folder);
}

CMorvekString CMorvekTexture::FullFilename(bool prefer_run_time) const
{
    if (prefer_run_time && !m_runTimeFilename.IsEmpty())
    {
        return m_runTimeFilename;
    }
    // An empty name leaves here too, so the path alone is never answered as a file.
    if (m_filename.IsEmpty() || IsReadableFile(std::wstring(static_cast<const wchar_t*>(m_filename))))
    {
        return m_filename;
    }
    // Path "maps\" and name "wood.png" give "maps\wood.png"; with an empty path this is the bare
    // name again.
    return m_path + m_filename;
}

void CMorvekTexture::SetScale(double u, double v)
{
    m_uScale = u;
    m_vScale = v;
}

void CMorvekTexture::Clear()
{
    m_filename = CMorvekString();
    m_runTimeFilename = CMorvekString();
    m_path = CMorvekString();
    ClearAttributes();
    m_imageWidth = kUnsetImageSize;
    m_imageHeight = kUnsetImageSize;
}

void CMorvekTexture::ClearAttributes()
{
    m_angle = 0.0;
    m_uScale = 1.0;
    m_vScale = 1.0;
}

bool CMorvekTexture::operator==(const CMorvekTexture& other) const
{
    return m_angle == other.m_angle && m_uScale == other.m_uScale && m_vScale == other.m_vScale &&
           m_filename == other.m_filename;
}

bool CMorvekTexture::operator<(const CMorvekTexture& other) const
{
    if (m_filename != other.m_filename)
    {
        return m_filename < other.m_filename;
    }
    // Reached only for equal names: angle 0 with U scale 2 sorts before angle 90 with U scale 1.
    if (m_angle != other.m_angle)
    {
        return m_angle < other.m_angle;
    }
    return m_uScale < other.m_uScale;
}

} // namespace Morvek
