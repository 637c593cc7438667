/*
 * Checks a registry that makes objects from class names, using a small base with two kinds. The
 * registrars at namespace scope fill the registry before the tests run, and Make looks a name up
 * and hands the new object to a unique_ptr. The refusal test offers bad entries to that same
 * registry and then makes objects again to see that the good entries still work.
 */
#include "foundation/CMorvekKindsByName.h"

#include <gtest/gtest.h>

#include <memory>

namespace Morvek
{
namespace
{

// A base whose kinds register as the library's helpers and lights do, into a registry of its own.
class Shape
{
public:
    using Kinds = CMorvekKindsByName<Shape>;

    virtual ~Shape() = default;
    virtual int Corners() const = 0;

    static bool RegisterKind(Kinds::Kind& kind) { return s_kinds.Add(kind); }
    static std::unique_ptr<Shape> Make(const wchar_t* class_name)
    {
        return std::unique_ptr<Shape>(s_kinds.Make(CMorvekString(class_name)));
    }

private:
    static constinit Kinds s_kinds;
};

// Constant initialization puts the registry in place before the registrars below run their
// constructors during dynamic initialization.
constinit Shape::Kinds Shape::s_kinds;

class Triangle : public Shape
{
public:
    int Corners() const override { return 3; }
};

class Square : public Shape
{
public:
    int Corners() const override { return 4; }
};

const Shape::Kinds::Registrar<Triangle> kTriangleKind(L"Triangle");
const Shape::Kinds::Registrar<Square> kSquareKind(L"Square");

// Gives three corners under a name that stands for four, so a duplicate that displaced the first
// entry would show.
Shape* MakeSquareAsTriangle()
{
    return new Triangle();
}

TEST(CMorvekKindsByNameTest, EachRegisteredKindIsMadeByItsExactNameOnly)
{
    const std::unique_ptr<Shape> triangle = Shape::Make(L"Triangle");
    const std::unique_ptr<Shape> square = Shape::Make(L"Square");
    ASSERT_NE(triangle, nullptr);
    ASSERT_NE(square, nullptr);
    EXPECT_EQ(triangle->Corners(), 3);
    EXPECT_EQ(square->Corners(), 4);
    // Wrong case, a trailing space, a bare prefix, an empty name and an unregistered one must each
    // yield null.
    for (const wchar_t* name : {L"triangle", L"Square ", L"Squar", L"", L"Circle"})
    {
        EXPECT_EQ(Shape::Make(name), nullptr) << name;
    }
}

TEST(CMorvekKindsByNameTest, AKindWithoutNameOrFunctionOrUnderANameTakenIsRefused)
{
    Shape::Kinds::Kind taken{L"Square", &MakeSquareAsTriangle, nullptr};
    Shape::Kinds::Kind nameless{nullptr, &MakeSquareAsTriangle, nullptr};
    Shape::Kinds::Kind unmade{L"Circle", nullptr, nullptr};
    EXPECT_FALSE(Shape::RegisterKind(taken));
    EXPECT_FALSE(Shape::RegisterKind(nameless));
    EXPECT_FALSE(Shape::RegisterKind(unmade));
    EXPECT_EQ(Shape::Make(L"Square")->Corners(), 4) << "the kind registered first keeps its name";
    EXPECT_EQ(Shape::Make(L"Circle"), nullptr);
    EXPECT_EQ(Shape::Make(L"Triangle")->Corners(), 3) << "a refusal leaves the kinds registered before";
}

} // namespace
} // namespace Morvek
