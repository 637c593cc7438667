#pragma once

#include "foundation/CMorvekString.h"

#include <cassert>

namespace Morvek
{

// The kinds of a base class that are made again from the class names their records carry (the helpers' shapes,
// the lights' descriptions), each registered from its own source as entity kinds are, so that the base's file
// knows none of them. The base keeps the registry in its own source, constant-initialised so that it is empty
// before any registration runs whatever the order in which the library's sources are initialised, and registers
// into it through a static member it exports, bool RegisterKind(Kind& kind): a kind of a program that links the
// library then joins the library's registry, not a copy of its own. A kind registers itself with one line at
// namespace scope in its class's source file:
//
//     const CMorvekBasicHelper::Registrar<CMorvekHelperArrow> kArrowKind(L"CMorvekHelperArrow");
//
// The registry allocates nothing: each registrar holds its kind, linked to the one registered before it.
template <class Base> class CMorvekKindsByName
{
public:
    // A kind: its class name and what makes a new one of it with its defaults, owned by the caller.
    struct Kind
    {
        const wchar_t* className;
        Base* (*make)();
        const Kind* next;
    };

    // Registers the kind of class T, made by its default constructor, on construction.
    template <class T> class Registrar
    {
    public:
        explicit Registrar(const wchar_t* class_name) : m_kind{class_name, &Make, nullptr}
        {
            [[maybe_unused]] const bool registered = Base::RegisterKind(m_kind);
            assert(registered && "a kind is registered once, under a class name no other kind has");
        }

        Registrar(const Registrar&) = delete;
        Registrar& operator=(const Registrar&) = delete;

    private:
        static Base* Make() { return new T(); }

        Kind m_kind;
    };

    constexpr CMorvekKindsByName() = default;

    // Adds the kind, which lives as long as the registry; false, with nothing added, for a null class name or
    // function, or a class name that a kind has already.
    bool Add(Kind& kind)
    {
        if (kind.className == nullptr || kind.make == nullptr || Find(CMorvekString(kind.className)) != nullptr)
        {
            return false;
        }
        kind.next = m_first;
        m_first = &kind;
        return true;
    }

    // A new object of the kind of that class name (compared exactly, case and all) with its defaults, owned by the
    // caller; null when no kind has the name.
    Base* Make(const CMorvekString& class_name) const
    {
        const Kind* kind = Find(class_name);
        return kind != nullptr ? kind->make() : nullptr;
    }

private:
    const Kind* Find(const CMorvekString& class_name) const
    {
        for (const Kind* kind = m_first; kind != nullptr; kind = kind->next)
        {
            if (class_name == kind->className)
            {
                return kind;
            }
        }
        return nullptr;
    }

    const Kind* m_first = nullptr;
};

} // namespace Morvek
