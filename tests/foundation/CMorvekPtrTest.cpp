/*
 * Pins the ownership rules of the counting pointer and its counted base, using objects that raise
 * a test's local counter when they are destroyed. The tests move holders around, then compare the
 * count on the object with the counter, so a missing release and a doubled one both show. The
 * hardest case takes the source of an assignment from inside the object that the assignment
 * destroys.
 */
#include "foundation/CMorvekPtr.h"
#include "foundation/CMorvekObject.h"

#include <gtest/gtest.h>

namespace Morvek
{
namespace
{

// Counts its destructions, which run through the base's virtual destructor.
class Counted : public CMorvekObject
{
public:
    explicit Counted(int* destroyed) : m_destroyed(destroyed) {}
    ~Counted() override { ++*m_destroyed; }

private:
    // Borrowed from the test, which declares the counter before the objects so that it outlives
    // them.
    int* m_destroyed;
};

TEST(CMorvekPtr, LastHolderDeletesTheObject)
{
    int destroyed = 0;
    auto* object = new Counted(&destroyed);
    // A new object counts 0; the holder that takes the raw pointer raises it to 1.
    CMorvekPtr<CMorvekReferenced> first(object);
    {
        CMorvekPtr<CMorvekReferenced> second(first);
        EXPECT_EQ(object->ReferenceCount(), 2);
    }
    EXPECT_EQ(object->ReferenceCount(), 1);
    EXPECT_EQ(destroyed, 0);
    first.Release();
    EXPECT_EQ(destroyed, 1);
    EXPECT_TRUE(first.IsNull());
    // Releasing an empty holder does nothing. The object is gone by now, so only the counter may
    // be read.
    first.Release();
    EXPECT_EQ(destroyed, 1);
}

TEST(CMorvekPtr, AssignmentRaisesTheNewObjectBeforeReleasingTheOld)
{
    int destroyed_a = 0;
    int destroyed_b = 0;
    CMorvekPtr<Counted> a(new Counted(&destroyed_a));
    CMorvekPtr<Counted> b(new Counted(&destroyed_b));
    a = b;
    EXPECT_EQ(destroyed_a, 1);
    EXPECT_EQ(b->ReferenceCount(), 2);
    // Assigning the held object, through a copy or through itself, changes nothing.
    const CMorvekPtr<Counted>& same = a;
    a = same;
    a = b.Get();
    EXPECT_EQ(b->ReferenceCount(), 2);
    EXPECT_EQ(destroyed_b, 0);
    // Two holders are left: this drops the count from 2 to 1, and emptying b then destroys the
    // object.
    a = nullptr;
    b = CMorvekPtr<Counted>();
    EXPECT_EQ(destroyed_b, 1);
    EXPECT_FALSE(a);
}

TEST(CMorvekPtr, MoveTransfersTheHoldWithoutCounting)
{
    int destroyed = 0;
    CMorvekPtr<Counted> a(new Counted(&destroyed));
    CMorvekPtr<Counted> b(std::move(a));
    EXPECT_EQ(b->ReferenceCount(), 1);
    EXPECT_TRUE(a.IsNull()); // NOLINT(bugprone-use-after-move)
    a = std::move(b);
    EXPECT_EQ(a->ReferenceCount(), 1);
    CMorvekPtr<Counted>& same = a;
    a = std::move(same);
    ASSERT_FALSE(a.IsNull());
    EXPECT_EQ(a->ReferenceCount(), 1);
    a.Release();
    EXPECT_EQ(destroyed, 1);
}

// A node that holds its child: releasing the node releases the child's holder with it.
class Node : public CMorvekObject
{
public:
    explicit Node(int* destroyed) : m_destroyed(destroyed) {}
    ~Node() override { ++*m_destroyed; }

    CMorvekPtr<Node> child;

private:
    int* m_destroyed;
};

TEST(CMorvekPtr, TakingOverAHolderTheOldObjectOwnsKeepsItsObject)
{
    int destroyed = 0;
    CMorvekPtr<Node> copied(new Node(&destroyed));
    copied->child = new Node(&destroyed);
    Node* copied_child = copied->child.Get();
    // The source holder is a member of the old node. The child must go to 2 first, so that the old
    // node's death brings it back to 1 and not to 0.
    copied = copied->child;
    EXPECT_EQ(copied.Get(), copied_child);
    EXPECT_EQ(copied->ReferenceCount(), 1);

    // The other holder dies with the old object, so it must be emptied before the old object is let go.
    CMorvekPtr<Node> moved(new Node(&destroyed));
    moved->child = new Node(&destroyed);
    Node* moved_child = moved->child.Get();
    moved = std::move(moved->child);
    EXPECT_EQ(moved.Get(), moved_child);
    EXPECT_EQ(moved->ReferenceCount(), 1);
    // Two old parents have died so far; the two children go with the releases below, which makes
    // 4.
    EXPECT_EQ(destroyed, 2);
    copied.Release();
    moved.Release();
    EXPECT_EQ(destroyed, 4);
}

TEST(CMorvekReferenced, CopiesNeverCarryTheCount)
{
    int destroyed = 0;
    Counted source(&destroyed);
    source.Reference();
    source.Reference();
    source.Reference();
    Counted copy(source);
    EXPECT_EQ(copy.ReferenceCount(), 0);
    Counted target(&destroyed);
    target.Reference();
    // Assignment leaves the target's own count of 1 alone, although the source stands at 3.
    target = source;
    EXPECT_EQ(target.ReferenceCount(), 1);
}

} // namespace
} // namespace Morvek
