#pragma once

#include "foundation/CMorvekDataMembersManager.h"
#include "foundation/CMorvekString.h"
#include "foundation/MorvekExport.h"

#include <cstdint>
#include <utility>

namespace Morvek
{

class CMorvekArchiveBase;

// The source texts of a vertex shader and a pixel shader and a pass number, which every general material holds.
// A plain value; it has no name of its own.
class MORVEK_EXPORT CMorvekShaderHolder : public CMorvekDataMembersManager
{
public:
    // Both texts empty, pass 0.
    CMorvekShaderHolder();
    CMorvekShaderHolder(CMorvekString vertex_shader, CMorvekString pixel_shader, std::uint32_t pass);
    CMorvekShaderHolder(const CMorvekShaderHolder& other);
    CMorvekShaderHolder& operator=(const CMorvekShaderHolder& other);
    ~CMorvekShaderHolder() override;

    // The record: the pixel shader, the vertex shader, the pass. False at the first archive failure, keeping the
    // fields read before it.
    bool WriteIntoArchive(CMorvekArchiveBase* archive) override;
    bool ReadFromArchive(CMorvekArchiveBase* archive) override;
    // Two string properties: 0 "Vertex Shader", 1 "Pixel Shader".
    const void* DataMemberSearch(int index, enumDataMemberType& kind, CMorvekString& name, bool for_change) override;

    // Both texts empty, pass 0.
    void Clear();
    // True when both texts are empty, whatever the pass.
    bool IsEmpty() const;
    void SetVertexShader(CMorvekString text) { m_vertexShader = std::move(text); }
    CMorvekString VertexShader() const { return m_vertexShader; }
    void SetPixelShader(CMorvekString text) { m_pixelShader = std::move(text); }
    CMorvekString PixelShader() const { return m_pixelShader; }
    void SetPass(std::uint32_t pass) { m_pass = pass; }
    std::uint32_t Pass() const { return m_pass; }

private:
    CMorvekString m_pixelShader;
    CMorvekString m_vertexShader;
    std::uint32_t m_pass;
};

} // namespace Morvek
