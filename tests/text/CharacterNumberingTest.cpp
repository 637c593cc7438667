#include "TextTest.h"

#include <gtest/gtest.h>

#include <iterator>
#include <string>
#include <utility>
#include <vector>

namespace Morvek
{
namespace
{

constexpr std::uint32_t kOwnCounter = 77;

struct NumberingCase
{
    const char* name;
    std::vector<std::uint32_t> orders; // in filing order
    std::vector<std::uint32_t> numbers;
};

// Equal orders are the hard cases: each character must get a number of its own, the earlier filed the lower.
const NumberingCase kNumberingCases[] = {
    {"TwoFivesAndAOne", {5, 5, 1}, {2, 3, 1}},
    {"TwoThreesAndAOne", {3, 3, 1}, {2, 3, 1}},
    {"AllEqual", {4, 4, 4, 4}, {1, 2, 3, 4}},
    {"Gaps", {7, 3, 12}, {2, 1, 3}},
    {"UnsignedOrder", {0xffffffffu, 0, 2, 0}, {4, 1, 3, 2}},
    {"OneCharacter", {9}, {1}},
};

class CharacterNumberingTest : public TextTest
{
protected:
    // A string of the test document with a live character per order, filed in that order, and a deleted one of
    // order 1 that must be left alone.
    std::vector<CMorvekChar3D*> Characters(CMorvekString3D* string, const std::vector<std::uint32_t>& orders)
    {
        std::vector<CMorvekChar3D*> characters;
        for (const std::uint32_t order : orders)
        {
            characters.push_back(Character(string, string, static_cast<wchar_t>(L'A' + characters.size()), order));
        }
        m_deleted = Character(string, string, L'D', 1);
        m_deleted->MarkAsDeleted(true);
        string->SetMaxOrder(kOwnCounter);
        return characters;
    }

    static std::vector<std::uint32_t> OrdersOf(const std::vector<CMorvekChar3D*>& characters)
    {
        std::vector<std::uint32_t> orders;
        for (const CMorvekChar3D* character : characters)
        {
            orders.push_back(character->Order());
        }
        return orders;
    }

    CMorvekChar3D* m_deleted = nullptr;
};

class CharacterNumbering : public CharacterNumberingTest, public ::testing::WithParamInterface<NumberingCase>
{
};

TEST_P(CharacterNumbering, NumbersOneToNStablyAndUndoes)
{
    const NumberingCase& c = GetParam();
    CMorvekString3D* string = String();
    const std::vector<CMorvekChar3D*> characters = Characters(string, c.orders);
    for (int round = 0; round < 2; ++round)
    {
        SCOPED_TRACE(::testing::Message() << "round " << round);
        Container()->PrepareToWriteIntoArchive();
        EXPECT_EQ(OrdersOf(characters), c.numbers);
        EXPECT_EQ(string->MaxOrder(), c.numbers.size() + 1);
        EXPECT_EQ(m_deleted->Order(), 1u);
        Container()->PrepareToWriteIntoArchiveUndo();
        EXPECT_EQ(OrdersOf(characters), c.orders);
        EXPECT_EQ(string->MaxOrder(), kOwnCounter);
    }
}

INSTANTIATE_TEST_SUITE_P(CharacterNumbering, CharacterNumbering, ::testing::ValuesIn(kNumberingCases),
                         [](const auto& info) { return std::string(info.param.name); });

// A second preparation before the undo finds the numbers in force: it must neither change them nor take them for
// the orders to restore. Two strings with characters filed in turn keep their numberings apart.
TEST_F(CharacterNumberingTest, ASecondPreparationChangesNothingAndTheUndoRestoresTheFirstOriginals)
{
    CMorvekString3D* first = String();
    CMorvekString3D* second = String();
    const std::vector<std::uint32_t> first_orders = {5, 5, 1};
    const std::vector<std::uint32_t> second_orders = {8, 2};
    std::vector<CMorvekChar3D*> first_characters;
    std::vector<CMorvekChar3D*> second_characters;
    for (std::size_t k = 0; k < first_orders.size(); ++k)
    {
        first_characters.push_back(Character(first, first, L'F', first_orders[k]));
        if (k < second_orders.size())
        {
            second_characters.push_back(Character(second, second, L'S', second_orders[k]));
        }
    }
    first->SetMaxOrder(kOwnCounter);
    second->SetMaxOrder(kOwnCounter + 1);

    Container()->PrepareToWriteIntoArchive();
    Container()->PrepareToWriteIntoArchive();
    // A document listed twice is numbered once.
    std::vector<CMorvekDocument*> twice{m_document, m_document};
    Container()->PrepareStrings3DForWriteIntoArchive(twice);
    EXPECT_EQ(OrdersOf(first_characters), (std::vector<std::uint32_t>{2, 3, 1}));
    EXPECT_EQ(OrdersOf(second_characters), (std::vector<std::uint32_t>{2, 1}));
    EXPECT_EQ(first->MaxOrder(), 4u);
    EXPECT_EQ(second->MaxOrder(), 3u);

    Container()->PrepareToWriteIntoArchiveUndo();
    EXPECT_EQ(OrdersOf(first_characters), first_orders);
    EXPECT_EQ(OrdersOf(second_characters), second_orders);
    EXPECT_EQ(first->MaxOrder(), kOwnCounter);
    EXPECT_EQ(second->MaxOrder(), kOwnCounter + 1);

    Container()->PrepareStrings3DForWriteIntoArchive(twice);
    EXPECT_EQ(first->MaxOrder(), 4u) << "each character counted once";
    EXPECT_EQ(second->MaxOrder(), 3u);
    Container()->PrepareStrings3DForWriteIntoArchiveUndo();
    EXPECT_EQ(OrdersOf(first_characters), first_orders);
}

// The numbered string and characters, and the orders the undo should give back to what is left of them.
struct Numbered
{
    CMorvekDocument* document;
    CMorvekString3D* string;
    std::vector<CMorvekChar3D*> characters;
    std::vector<std::uint32_t> restored;
};

void UndoTheWritePreparation()
{
    CMorvekDocumentsContainer::DocumentsContainer()->PrepareToWriteIntoArchiveUndo();
}

struct NumberedInsideCase
{
    const char* name;
    // Changes the numbered characters, their string or their document inside the bracket, and ends the bracket.
    void (*change)(Numbered& numbered);
};

const NumberedInsideCase kNumberedInsideCases[] = {
    {"DestroyACharacter",
     [](Numbered& numbered)
     {
         CMorvekEntity::Destroy(numbered.characters[1]);
         numbered.characters.erase(numbered.characters.begin() + 1);
         numbered.restored.erase(numbered.restored.begin() + 1);
         UndoTheWritePreparation();
     }},
    {"DestroyTheString",
     [](Numbered& numbered)
     {
         CMorvekEntity::Destroy(std::exchange(numbered.string, nullptr));
         UndoTheWritePreparation();
     }},
    {"ResetTheDocument",
     [](Numbered& numbered)
     {
         numbered.document->Reset();
         numbered = {numbered.document, nullptr, {}, {}};
         UndoTheWritePreparation();
     }},
    {"ResetTheContainer",
     [](Numbered& numbered)
     {
         CMorvekDocumentsContainer* container = CMorvekDocumentsContainer::DocumentsContainer();
         container->Reset(false);
         ASSERT_EQ(container->At(numbered.document->UUID()), numbered.document);
     }},
    {"TerminateTheContainer", [](Numbered&) { CMorvekDocumentsContainer::Terminate(); }},
};

class CharacterNumberingInside : public CharacterNumberingTest, public ::testing::WithParamInterface<NumberedInsideCase>
{
};

// The undo of the numbering writes the saved orders and counters back into the characters and strings still
// there, never into one destroyed inside the bracket (the sanitizers report the write), and a container that is
// reset or ends undoes the numbering first: a document it keeps does not keep the write's numbers for good.
TEST_P(CharacterNumberingInside, TheUndoRestoresWhatIsLeftAndWritesIntoNothingFreed)
{
    const std::vector<std::uint32_t> orders = {7, 3, 12};
    CMorvekString3D* string = String();
    Numbered numbered{m_document, string, Characters(string, orders), orders};
    m_document->MarkAsCannotBeReseted(true);
    Container()->PrepareToWriteIntoArchive();
    ASSERT_EQ(OrdersOf(numbered.characters), (std::vector<std::uint32_t>{2, 1, 3}));
    GetParam().change(numbered);
    EXPECT_EQ(OrdersOf(numbered.characters), numbered.restored);
    if (numbered.string != nullptr)
    {
        EXPECT_EQ(numbered.string->MaxOrder(), kOwnCounter);
    }
    if (CMorvekDocumentsContainer::pDocumentsContainer == nullptr)
    {
        // Kept past its container, the document is the caller's to delete.
        delete m_document;
    }
}

INSTANTIATE_TEST_SUITE_P(CharacterNumbering, CharacterNumberingInside, ::testing::ValuesIn(kNumberedInsideCases),
                         [](const auto& info) { return std::string(info.param.name); });

// A string regenerated inside the bracket gives its new characters orders after the numbered ones: once those have
// their own orders back, the new ones follow them, from the string's own counter on, and the text stays the text.
TEST_F(CharacterNumberingTest, CharactersAStringNumbersInsideTheBracketFollowItsOthersAfterTheUndo)
{
    const Testing::TestTextGenerator generator(m_document);
    CMorvekString3D* string = String();
    string->SetString(L"AB");
    ASSERT_TRUE(string->RegenerateChars3D(nullptr));
    CMorvekString3D::CharacterOrders orders;
    string->CharOrders(orders, false);
    ASSERT_EQ(orders.size(), 2u);
    CMorvekChar3D* first = orders.begin()->second;
    CMorvekChar3D* second = std::next(orders.begin())->second;
    first->SetOrder(5);
    second->SetOrder(9);
    string->SetMaxOrder(kOwnCounter);

    Container()->PrepareToWriteIntoArchive();
    string->SetString(L"ABCD");
    ASSERT_TRUE(string->RegenerateChars3D(nullptr));
    Container()->PrepareToWriteIntoArchiveUndo();

    EXPECT_EQ(first->Order(), 5u);
    EXPECT_EQ(second->Order(), 9u);
    string->CharOrders(orders, false);
    std::vector<std::uint32_t> all;
    for (const auto& [order, character] : orders)
    {
        all.push_back(order);
    }
    EXPECT_EQ(all, (std::vector<std::uint32_t>{5, 9, kOwnCounter + 1, kOwnCounter + 2}));
    EXPECT_EQ(string->MaxOrder(), kOwnCounter + 2);
    EXPECT_EQ(Text(string), L"ABCD");
}

} // namespace
} // namespace Morvek
