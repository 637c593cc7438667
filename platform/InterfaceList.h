#pragma once

#include "Unknown.h"

namespace MorvekPlatform
{
// The interfaces an object answers, the first also for IUnknown: the interface query of every object whose
// interfaces are fixed.
template <class First, class... Others> struct InterfaceList
{
    // Points *result at object as the interface riid and takes a reference for it; E_NOINTERFACE, with *result
    // null, when the object does not answer riid; E_POINTER when result is null.
    template <class Object> static HRESULT Query(Object* object, REFIID riid, void** result)
    {
        if (result == nullptr)
        {
            return E_POINTER;
        }
        *result = nullptr;
        if (riid == IID_IUnknown)
        {
            *result = static_cast<IUnknown*>(static_cast<First*>(object));
        }
        else
        {
            Find<Object, First, Others...>(object, riid, result);
        }
        if (*result == nullptr)
        {
            return E_NOINTERFACE;
        }
        static_cast<IUnknown*>(*result)->AddRef();
        return S_OK;
    }

private:
    template <class Object, class Interface, class... Rest> static void Find(Object* object, REFIID riid, void** result)
    {
        if (riid == UuidOf<Interface>())
        {
            *result = static_cast<Interface*>(object);
            return;
        }
        if constexpr (sizeof...(Rest) > 0)
        {
            Find<Object, Rest...>(object, riid, result);
        }
    }
};
} // namespace MorvekPlatform
