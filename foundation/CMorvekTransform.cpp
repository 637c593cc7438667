/*
 * Implements an entity holding a matrix, a second "uniformization" matrix, a reference count and a
 * collection of referencing nodes. Create makes and stores the object; CreateCopy, Inverse and
 * Transpose go through it to answer with new transforms, while the Multiply and Load methods
 * change this one. The second matrix takes heap storage only when it is not the identity, so a
 * null pointer reads as identity. WriteIntoArchive and ReadFromArchive must agree on the order of
 * the fields.
 */
#include "foundation/CMorvekTransform.h"

#include "foundation/CMorvek3DVertex.h"
#include "foundation/CMorvekArchiveBase.h"
#include "foundation/CMorvekDocumentsInterface.h"
#include "foundation/CMorvekEntityKinds.h"
#include "foundation/CMorvekRecordRead.h"
#include "foundation/CMorvekString.h"

#include <cstdint>
#include <cstring>
#include <limits>

namespace Morvek
{

namespace
{

// Files from this version on carry the uniformization matrix.
constexpr unsigned kVersionWithUniformization = 10009;

// Being at namespace scope, it is constructed during static initialization and ties the entity
// kind and class name to Create without a call from this class.
const CMorvekEntityKinds::Registrar<CMorvekTransform, &CMorvekTransform::Create> kTransformKind(ENTITY_TRANSFORM,
                                                                                                "CMorvekTransform");

// Null without documents, so that nothing lands in the active document in its place.
CMorvekDocument* ScratchDocument()
{
    CMorvekDocumentsInterface* documents = CMorvekDocumentsInterface::Implementation();
    return documents != nullptr ? documents->ScratchDocument() : nullptr;
}

} // namespace

CMorvekTransform::CMorvekTransform() : m_referenceCount(0) {}

// The second matrix is cloned because a unique_ptr has one owner. The count and the referencing
// nodes are copied too, unlike in CreateCopy.
CMorvekTransform::CMorvekTransform(const CMorvekTransform& other)
    : CMorvekEntity(other), m_matrix(other.m_matrix),
      m_uniformizationMatrix(
          other.m_uniformizationMatrix ? std::make_unique<CMorvekMatrix>(*other.m_uniformizationMatrix) : nullptr),
      m_referenceCount(other.m_referenceCount), m_referencingNodes(other.m_referencingNodes)
{
}

CMorvekTransform& CMorvekTransform::operator=(const CMorvekTransform& other)
{
    if (this != &other)
    {
        CMorvekEntity::operator=(other);
        m_matrix = other.m_matrix;
        // When other stores no second matrix this passes the identity, which also releases the one
        // held here.
        StoreUniformizationMatrix(other.UniformizationMatrix());
        m_referenceCount = other.m_referenceCount;
        m_referencingNodes = other.m_referencingNodes;
    }
    return *this;
}

CMorvekTransform::~CMorvekTransform() = default;

CMorvekTransform* CMorvekTransform::Create(CMorvekDocument* document)
{
    auto* transform = new CMorvekTransform();
    // After a refused Store the object still belongs to this function, which deletes it and
    // answers null.
    if (!transform->Store(document))
    {
        delete transform;
        return nullptr;
    }
    return transform;
}

// Carries over only the name and the main matrix, not the uniformization matrix, the count or the
// referencing nodes. A null document selects the scratch document; when there is none, the answer
// is null.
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
        copy->LoadMatrix(m_matrix);
    }
    return copy;
}

// The uniformization matrix is written even when it has no storage, so the record's layout stays
// the same. The signed count travels as its 32-bit pattern: -1 goes out as 4294967295, and the
// cast in ReadFromArchive brings back -1.
bool CMorvekTransform::WriteIntoArchive(CMorvekArchiveBase* archive)
{
    if (!CMorvekEntity::WriteIntoArchive(archive) || !m_matrix.WriteIntoArchive(archive) ||
        !UniformizationMatrix().WriteIntoArchive(archive) ||
        !archive->WriteUnsigned(static_cast<std::uint32_t>(m_referenceCount)))
    {
        return false;
    }
    return m_referencingNodes.WriteIntoArchive(archive);
}

bool CMorvekTransform::ReadFromArchive(CMorvekArchiveBase* archive)
{
    // A guarded read is handed over whole before any field is touched; the code below runs only
    // when Guards answers false.
    if (CMorvekRecordRead::Guards(*this))
    {
        return CMorvekRecordRead::AllOrNothing<CMorvekTransform>(*this, archive);
    }
    const unsigned version = CMorvekDocumentsInterface::CurrentReadVersion();
    if (!CMorvekEntity::ReadFromArchive(archive) || !m_matrix.ReadFromArchive(archive))
    {
        return false;
    }
    // A record of version 10008 goes straight from the main matrix to the count, and the object
    // keeps the uniformization matrix it has.
    if (version >= kVersionWithUniformization)
    {
        // Read over the current value, so that a short read keeps what it would have kept in place.
        CMorvekMatrix uniformization = UniformizationMatrix();
        const bool read = uniformization.ReadFromArchive(archive);
        StoreUniformizationMatrix(uniformization);
        if (!read)
        {
            return false;
        }
    }
    // Read into an unsigned copy, so the member changes only after the read has succeeded.
    auto count = static_cast<std::uint32_t>(m_referenceCount);
    if (!CMorvekRecordRead::ReadLink(archive, count))
    {
        return false;
    }
    m_referenceCount = static_cast<std::int32_t>(count);
    // Null references are never kept (the collection drops them), whatever the file's version.
    return CMorvekRecordRead::ReadLink(archive, m_referencingNodes, kSceneNodeKinds);
}

enumEntityType CMorvekTransform::EntityType() const
{
    return ENTITY_TRANSFORM;
}

CMorvekString CMorvekTransform::EntityTypeName() const
{
    return CMorvekString(L"Transform");
}

// Without storage the uniformization matrix reads as identity as well.
void CMorvekTransform::ResetToIdentity()
{
    m_matrix.ResetToIdentity();
    m_uniformizationMatrix.reset();
}

// Answers with a new transform, unlike the Multiply methods, and with null when CreateInScratch
// cannot make one.
CMorvekTransform* CMorvekTransform::Inverse()
{
    return CreateInScratch(m_matrix.Inverse());
}

CMorvekTransform* CMorvekTransform::Transpose()
{
    return CreateInScratch(m_matrix.Transpose());
}

// Puts other's matrix on the right of the product. A null or identity other leaves the matrix as
// it is, and returning this lets calls be chained.
CMorvekTransform* CMorvekTransform::MultiplyBy(const CMorvekTransform* other)
{
    if (other != nullptr && !other->IsIdentity())
    {
        m_matrix = m_matrix * other->m_matrix;
    }
    return this;
}

// Puts other's matrix on the left; since matrix products depend on order, this is not
// interchangeable with MultiplyBy.
CMorvekTransform* CMorvekTransform::MultiplyFromLeftBy(const CMorvekTransform* other)
{
    if (other != nullptr && !other->IsIdentity())
    {
        m_matrix = other->m_matrix * m_matrix;
    }
    return this;
}

void CMorvekTransform::LoadMatrix(const CMorvekMatrix& matrix)
{
    m_matrix = matrix;
}

void CMorvekTransform::Load(double* values)
{
    m_matrix.Load(values);
}

void CMorvekTransform::LoadTranspose(double* values)
{
    m_matrix.LoadTranspose(values);
}

double& CMorvekTransform::M(int row, int column)
{
    return m_matrix.M(row, column);
}

double& CMorvekTransform::M(int k)
{
    return m_matrix.M(k);
}

void CMorvekTransform::Translation(double x, double y, double z)
{
    m_matrix.Translation(x, y, z);
}

void CMorvekTransform::Translation(CMorvek3DVertex& t)
{
    m_matrix.Translation(t);
}

void CMorvekTransform::Normalize()
{
    m_matrix.Normalize();
}

// Returns a copy, so a change to it takes effect only through SetUniformizationMatrix.
CMorvekMatrix CMorvekTransform::UniformizationMatrix() const
{
    return m_uniformizationMatrix ? *m_uniformizationMatrix : CMorvekMatrix();
}

void CMorvekTransform::SetUniformizationMatrix(CMorvekMatrix matrix)
{
    StoreUniformizationMatrix(matrix);
}

CMorvekTransformData CMorvekTransform::TransformData() const
{
    return {m_matrix, UniformizationMatrix()};
}

void CMorvekTransform::SetTransformData(CMorvekTransformData data)
{
    m_matrix = data.matrix;
    StoreUniformizationMatrix(data.uniformizationMatrix);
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

// Reaching 0 deletes nothing, and the count may go negative. It is kept apart from
// m_referencingNodes, which neither counting method touches.
void CMorvekTransform::DecrementReferenceCount()
{
    if (m_referenceCount > std::numeric_limits<int>::min())
    {
        --m_referenceCount;
    }
}

void CMorvekTransform::StoreUniformizationMatrix(const CMorvekMatrix& matrix)
{
    // Only the exact identity, bit for bit, goes without storage, so every value reads back as it was set.
    static const CMorvekMatrix identity;
    // Comparing bytes tells -0.0 from 0.0, which == would treat as equal, so a matrix differing
    // from the identity only in a zero's sign is still stored.
    if (std::memcmp(&matrix.Xform(), &identity.Xform(), sizeof(CMorvekXform)) == 0)
    {
        m_uniformizationMatrix.reset();
    }
    else if (m_uniformizationMatrix)
    {
        *m_uniformizationMatrix = matrix;
    }
    else
    {
        m_uniformizationMatrix = std::make_unique<CMorvekMatrix>(matrix);
    }
}

// Null when there is no scratch document or Create fails. Only the main matrix is set.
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

// Hands out the live collection, not a copy: changes made through the pointer alter this
// transform, and the pointer is valid only while the transform exists.
CMorvekIDCollection* CMorvekTransform::UsersOfThis()
{
    return &m_referencingNodes;
}

} // namespace Morvek
