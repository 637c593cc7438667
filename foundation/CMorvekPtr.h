#pragma once

#include "foundation/CMorvekReferenced.h"

#include <type_traits>

namespace Morvek
{

class CMorvekEntity;

// Counting pointer to a CMorvekReferenced object: every holder raises the count, and the last one to let go
// deletes the object. The conversion from a plain pointer is implicit on purpose: a function taking a CMorvekPtr by
// value holds the object for the length of the call, so a fresh object passed that way is deleted on return unless
// the callee keeps a holder of its own.
template <class T> class CMorvekPtr
{
public:
    CMorvekPtr(T* object = nullptr) : m_object(object) // NOLINT(google-explicit-constructor)
    {
        Hold(m_object);
    }

    CMorvekPtr(const CMorvekPtr& other) : m_object(other.m_object) { Hold(m_object); }

    // Takes over the other's count; the other is left null.
    CMorvekPtr(CMorvekPtr&& other) noexcept : m_object(other.m_object) { other.m_object = nullptr; }

    ~CMorvekPtr()
    {
        // Entities belong to their document; a counting holder would delete a document-owned object.
        static_assert(!std::is_base_of_v<CMorvekEntity, T>, "entities are owned by their document");
        Release();
    }

    CMorvekPtr& operator=(const CMorvekPtr& other) { return Assign(other.m_object); }
    CMorvekPtr& operator=(T* object) { return Assign(object); }

    CMorvekPtr& operator=(CMorvekPtr&& other) noexcept
    {
        // The other holder is emptied before the old object is let go: it may belong to that object and die with
        // it. Moving a holder into itself then releases nothing.
        T* object = other.m_object;
        other.m_object = nullptr;
        Release();
        m_object = object;
        return *this;
    }

    // Lets go of the object (deleting it when this was the last holder); the pointer becomes null.
    void Release()
    {
        T* object = m_object;
        m_object = nullptr;
        if (object != nullptr)
        {
            object->Unreference();
        }
    }

    bool IsNull() const { return m_object == nullptr; }
    explicit operator bool() const { return m_object != nullptr; }
    T* Get() const { return m_object; }
    T* operator->() const { return m_object; }
    T& operator*() const { return *m_object; }

private:
    static void Hold(T* object)
    {
        if (object != nullptr)
        {
            object->Reference();
        }
    }

    CMorvekPtr& Assign(T* object)
    {
        // The new object is raised before the old one is released, so assigning the held object (or an object the
        // held one keeps alive) never deletes it on the way.
        Hold(object);
        Release();
        m_object = object;
        return *this;
    }

    T* m_object;
};

} // namespace Morvek
