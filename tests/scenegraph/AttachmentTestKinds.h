#pragma once

#include "foundation/CMorvekArchiveBase.h"
#include "foundation/CMorvekString.h"
#include "scenegraph/CMorvekBasicHelper.h"
#include "scenegraph/CMorvekBehavior.h"
#include "scenegraph/CMorvekBehaviorFactory.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Morvek
{

// Written after a record, so that a test sees the record's reader stop at its end and leave the value unread.
constexpr std::uint32_t kSentinel = 0xC0FFEEu;

// What a test kind counts: its destructions, and for behaviours whether each was detached when it went.
struct Destructions
{
    int count = 0;
    int detached = 0;
};

// A basic helper of a kind the library does not know, named as it is told. Its record is the basic helper's and
// one unsigned. Its MakeCopy answers what the test chooses: a copy of its own kind, null, or an object of another
// class (a plain properties object that counts its destruction).
class TestBasicHelper : public CMorvekBasicHelper
{
public:
    enum class Copy
    {
        Same,
        Null,
        OtherClass
    };

    explicit TestBasicHelper(std::wstring class_name = L"TestBasicHelper", Copy copy = Copy::Same,
                             Destructions* destructions = nullptr)
        : CMorvekBasicHelper(false), m_className(std::move(class_name)), m_copy(copy), m_destructions(destructions)
    {
    }
    ~TestBasicHelper() override
    {
        if (m_destructions != nullptr)
        {
            ++m_destructions->count;
        }
    }

    CMorvekString ClassName() const override { return CMorvekString(m_className.c_str()); }
    CMorvekDataMembersManager* MakeCopy() override;
    bool WriteIntoArchive(CMorvekArchiveBase* archive) override
    {
        return CMorvekBasicHelper::WriteIntoArchive(archive) && archive->WriteUnsigned(value);
    }
    bool ReadFromArchive(CMorvekArchiveBase* archive) override
    {
        return CMorvekBasicHelper::ReadFromArchive(archive) && archive->ReadUnsigned(value);
    }

    std::uint32_t value = 0;

private:
    std::wstring m_className;
    Copy m_copy;
    Destructions* m_destructions;
};

// The object of another class that TestBasicHelper's MakeCopy may answer.
class CountedProperties : public CMorvekDataMembersManager
{
public:
    explicit CountedProperties(Destructions* destructions) : m_destructions(destructions) {}
    ~CountedProperties() override
    {
        if (m_destructions != nullptr)
        {
            ++m_destructions->count;
        }
    }

private:
    Destructions* m_destructions;
};

inline CMorvekDataMembersManager* TestBasicHelper::MakeCopy()
{
    switch (m_copy)
    {
    case Copy::Same:
    {
        auto* copy = new TestBasicHelper(m_className, m_copy, m_destructions);
        copy->value = value;
        return copy;
    }
    case Copy::Null:
        return nullptr;
    case Copy::OtherClass:
        return new CountedProperties(m_destructions);
    }
    return nullptr;
}

// Puts the creation functions of basic helpers in place for its lifetime, then those it replaced back.
class ScopedCreationFunctions
{
public:
    explicit ScopedCreationFunctions(std::vector<CMorvekBasicHelper::CreationFunction> functions)
        : m_replaced(CMorvekBasicHelper::HelperCreationFunctions)
    {
        CMorvekBasicHelper::HelperCreationFunctions = std::move(functions);
    }
    ~ScopedCreationFunctions() { CMorvekBasicHelper::HelperCreationFunctions = m_replaced; }
    ScopedCreationFunctions(const ScopedCreationFunctions&) = delete;
    ScopedCreationFunctions& operator=(const ScopedCreationFunctions&) = delete;

private:
    std::vector<CMorvekBasicHelper::CreationFunction> m_replaced;
};

// A behaviour of the application's kind: its record is one unsigned and one string. It counts its destructions
// and whether it was detached by then.
class CountingBehavior : public CMorvekBehavior
{
public:
    static constexpr unsigned kTypeID = 4711;

    explicit CountingBehavior(Destructions* destructions = nullptr, std::uint32_t number = 0, const wchar_t* text = L"")
        : value(number), name(text), m_destructions(destructions)
    {
    }
    ~CountingBehavior() override
    {
        if (m_destructions != nullptr)
        {
            ++m_destructions->count;
            m_destructions->detached += SceneNodeID().IsDefault() ? 1 : 0;
        }
    }

    unsigned BehaviorTypeID() override { return kTypeID; }
    bool WriteIntoArchive(CMorvekArchiveBase* archive) override
    {
        return archive->WriteUnsigned(value) && archive->WriteString(name);
    }
    bool ReadFromArchive(CMorvekArchiveBase* archive) override
    {
        return archive->ReadUnsigned(value) && archive->ReadString(name);
    }

    std::uint32_t value;
    CMorvekString name;

private:
    Destructions* m_destructions;
};

// Makes counting behaviours of CountingBehavior::kTypeID, each counting into destructions; nothing else.
class CountingBehaviorFactory : public CMorvekBehaviorFactory
{
public:
    CMorvekBehavior* Create(unsigned type_id) override
    {
        if (type_id != CountingBehavior::kTypeID)
        {
            return nullptr;
        }
        ++created;
        return new CountingBehavior(&destructions);
    }

    int created = 0;
    Destructions destructions;
};

} // namespace Morvek
