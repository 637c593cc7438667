#include "foundation/CMorvekTransform.h"

#include "foundation/CMorvek3DVertex.h"
#include "foundation/CMorvekArchiveBase.h"
#include "foundation/CMorvekBoundingBox.h"
#include "foundation/CMorvekDocumentsInterface.h"
#include "foundation/CMorvekEntityKinds.h"
#include "foundation/CMorvekString.h"

#include <cstdint>
#include <limits>

namespace Morvek
{

namespace
{

// Files from this version on carry the uniformization matrix.
constexpr unsigned kVersionWithUniformization = 10009;

const CMorvekEntityKinds::Registrar<CMorvekTransform, &CMorvekTransform::Create> kTransformKind(ENTITY_TRANSFORM,
                                                                                                "CMorvekTransform");

// Null without documents, so that nothing lands in the active document in its place.
CMorvekDocument* ScratchDocument()
{
    CMorvekDocumentsInterface* documents = CMorvekDocumentsInterface::Documents();
    return documents != nullptr ? documents->ScratchDocument() : nullptr;
}

} // namespace

CMorvekTransform::CMorvekTransform() : m_referenceCount(0) {}

CMorvekTransform::CMorvekTransform(const CMorvekTransform& other)
    : CMorvekEntity(other), m_data(other.m_data), m_referenceCount(other.m_referenceCount),
      m_referencingNodes(other.m_referencingNodes)
{
}

CMorvekTransform& CMorvekTransform::operator=(const CMorvekTransform& other)
{
    if (this != &other)
    {
        CMorvekEntity::operator=(other);
        m_data = other.m_data;
        m_referenceCount = other.m_referenceCount;
        m_referencingNodes = other.m_referencingNodes;
    }
    return *this;
}

CMorvekTransform::~CMorvekTransform() = default;

CMorvekTransform* CMorvekTransform::Create(CMorvekDocument* document)
{
    auto* transform = new CMorvekTransform();
    if (!transform->Store(document))
    {
        delete transform;
        return nullptr;
    }
    return transform;
}

CMorvekTransform* CMorvekTransform::CreateCopy(CMorvekDocument* document) const
{
    if (document == nullptr)
    {
        document = ScratchDocument();
        if (document == nullptr)
        {
            return nullptr;
        }
    }
    CMorvekTransform* copy = Create(document);
    if (copy != nullptr)
    {
        copy->SetName(Name());
        copy->LoadMatrix(m_data.matrix);
    }
    return copy;
}

bool CMorvekTransform::WriteIntoArchive(CMorvekArchiveBase* archive)
{
    if (!CMorvekEntity::WriteIntoArchive(archive) || !m_data.matrix.WriteIntoArchive(archive) ||
        !m_data.uniformizationMatrix.WriteIntoArchive(archive) ||
        !archive->WriteUnsigned(static_cast<std::uint32_t>(m_referenceCount)))
    {
        return false;
    }
    return m_referencingNodes.WriteIntoArchive(archive);
}

bool CMorvekTransform::ReadFromArchive(CMorvekArchiveBase* archive)
{
    const unsigned version = CMorvekDocumentsInterface::CurrentReadVersion();
    if (!CMorvekEntity::ReadFromArchive(archive) || !m_data.matrix.ReadFromArchive(archive))
    {
        return false;
    }
    if (version >= kVersionWithUniformization && !m_data.uniformizationMatrix.ReadFromArchive(archive))
    {
        return false;
    }
    std::uint32_t count = 0;
    if (!archive->ReadUnsigned(count))
    {
        return false;
    }
    m_referenceCount = static_cast<std::int32_t>(count);
    // Null references are never kept (the collection drops them), whatever the file's version.
    return m_referencingNodes.ReadFromArchive(archive, kSceneNodeKinds);
}

enumEntityType CMorvekTransform::EntityType() const
{
    return ENTITY_TRANSFORM;
}

CMorvekString CMorvekTransform::EntityTypeName() const
{
    return CMorvekString(L"Transform");
}

const CMorvekMatrix& CMorvekTransform::Matrix() const
{
    return m_data.matrix;
}

bool CMorvekTransform::IsIdentity() const
{
    return m_data.matrix.IsIdentity();
}

void CMorvekTransform::ResetToIdentity()
{
    m_data.matrix.ResetToIdentity();
    m_data.uniformizationMatrix.ResetToIdentity();
}

CMorvekTransform* CMorvekTransform::Inverse()
{
    return CreateInScratch(m_data.matrix.Inverse());
}

CMorvekTransform* CMorvekTransform::Transpose()
{
    return CreateInScratch(m_data.matrix.Transpose());
}

CMorvekTransform* CMorvekTransform::MultiplyBy(const CMorvekTransform* other)
{
    if (other != nullptr && !other->IsIdentity())
    {
        m_data.matrix = m_data.matrix * other->m_data.matrix;
    }
    return this;
}

CMorvekTransform* CMorvekTransform::MultiplyFromLeftBy(const CMorvekTransform* other)
{
    if (other != nullptr && !other->IsIdentity())
    {
        m_data.matrix = other->m_data.matrix * m_data.matrix;
    }
    return this;
}

void CMorvekTransform::LoadMatrix(const CMorvekMatrix& matrix)
{
    m_data.matrix = matrix;
}

void CMorvekTransform::Load(double* values)
{
    m_data.matrix.Load(values);
}

void CMorvekTransform::LoadTranspose(double* values)
{
    m_data.matrix.LoadTranspose(values);
}

double& CMorvekTransform::M(int row, int column)
{
    return m_data.matrix.M(row, column);
}

double& CMorvekTransform::M(int k)
{
    return m_data.matrix.M(k);
}

void CMorvekTransform::Translation(double x, double y, double z)
{
    m_data.matrix.Translation(x, y, z);
}

void CMorvekTransform::Translation(CMorvek3DVertex& t)
{
    m_data.matrix.Translation(t);
}

void CMorvekTransform::Normalize()
{
    m_data.matrix.Normalize();
}

CMorvekMatrix CMorvekTransform::UniformizationMatrix() const
{
    return m_data.uniformizationMatrix;
}

void CMorvekTransform::SetUniformizationMatrix(CMorvekMatrix matrix)
{
    m_data.uniformizationMatrix = matrix;
}

CMorvekTransformData CMorvekTransform::TransformData() const
{
    return m_data;
}

void CMorvekTransform::SetTransformData(CMorvekTransformData data)
{
    m_data = data;
}

int CMorvekTransform::ReferenceCount() const
{
    return m_referenceCount;
}

// The count comes from files as any 32-bit pattern, so it saturates rather than overflows.
void CMorvekTransform::IncrementReferenceCount()
{
    if (m_referenceCount < std::numeric_limits<int>::max())
    {
        ++m_referenceCount;
    }
}

void CMorvekTransform::DecrementReferenceCount()
{
    if (m_referenceCount > std::numeric_limits<int>::min())
    {
        --m_referenceCount;
    }
}

CMorvekTransform* CMorvekTransform::CreateInScratch(const CMorvekMatrix& matrix)
{
    CMorvekDocument* scratch = ScratchDocument();
    CMorvekTransform* transform = scratch != nullptr ? Create(scratch) : nullptr;
    if (transform != nullptr)
    {
        transform->LoadMatrix(matrix);
    }
    return transform;
}

void CMorvek3DVertex::ModifyByTransform(CMorvekTransform* transform)
{
    if (transform != nullptr)
    {
        ModifyByTransform(transform->Matrix());
    }
}

void CMorvekBoundingBox::ModifyByTransform(CMorvekTransform* transform)
{
    if (transform != nullptr && !transform->IsIdentity())
    {
        ModifyByTransform(transform->Matrix());
    }
}

void CMorvekBoundingBox::ModifyByTransform(std::vector<CMorvekBoundingBox>& boxes, CMorvekTransform* transform,
                                           size_t start)
{
    if (transform == nullptr || transform->IsIdentity())
    {
        return;
    }
    for (size_t k = start; k < boxes.size(); ++k)
    {
        boxes[k].ModifyByTransform(transform->Matrix());
    }
}

} // namespace Morvek
