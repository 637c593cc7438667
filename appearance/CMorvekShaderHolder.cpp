/*
 * Carries two shader texts and a pass number as a plain value, archived as three fields and
 * offered as properties by index. The two orders differ: the record starts with the pixel shader,
 * the properties with the vertex shader.
 */
#include "appearance/CMorvekShaderHolder.h"

#include "foundation/CMorvekArchiveBase.h"

#include <utility>

namespace Morvek
{

CMorvekShaderHolder::CMorvekShaderHolder() : CMorvekDataMembersManager(false), m_pass(0) {}

CMorvekShaderHolder::CMorvekShaderHolder(CMorvekString vertex_shader, CMorvekString pixel_shader, std::uint32_t pass)
    : CMorvekDataMembersManager(false), m_pixelShader(std::move(pixel_shader)),
      m_vertexShader(std::move(vertex_shader)), m_pass(pass)
{
}

CMorvekShaderHolder::CMorvekShaderHolder(const CMorvekShaderHolder& other) = default;

CMorvekShaderHolder& CMorvekShaderHolder::operator=(const CMorvekShaderHolder& other) = default;

CMorvekShaderHolder::~CMorvekShaderHolder() = default;

bool CMorvekShaderHolder::WriteIntoArchive(CMorvekArchiveBase* archive)
{
    // ReadFromArchive must follow this same order; as both texts are plain strings, swapping them
    // on one side would exchange the shaders without a failure.
    return archive->WriteString(m_pixelShader) && archive->WriteString(m_vertexShader) &&
           archive->WriteUnsigned(m_pass);
}

bool CMorvekShaderHolder::ReadFromArchive(CMorvekArchiveBase* archive)
{
    // A failure at the vertex shader leaves the new pixel shader beside the old pass.
    return archive->ReadString(m_pixelShader) && archive->ReadString(m_vertexShader) && archive->ReadUnsigned(m_pass);
}

const void* CMorvekShaderHolder::DataMemberSearch(int index, enumDataMemberType& kind, CMorvekString& name, bool)
{
    switch (index)
    {
    case SPECIAL_COMMAND_COUNT_MEMBERS:
        // Must match the indexed cases below; the pass is archived but is not a property.
        StoreMembersCount(2);
        return nullptr;
    case 0:
        kind = DATA_MEMBER_STRING;
        name = L"Vertex Shader";
        return &m_vertexShader;
    case 1:
        kind = DATA_MEMBER_STRING;
        name = L"Pixel Shader";
        return &m_pixelShader;
    default:
        return nullptr;
    }
}

void CMorvekShaderHolder::Clear()
{
    m_pixelShader = CMorvekString();
    m_vertexShader = CMorvekString();
    m_pass = 0;
}

bool CMorvekShaderHolder::IsEmpty() const
{
    return m_pixelShader.IsEmpty() && m_vertexShader.IsEmpty();
}

} // namespace Morvek
