#pragma once

#include "CComClassFactory.h"

// Marks a class creatable under clsid through the standard class factory.
template <class T, const CLSID* pclsid> class CComCoClass
{
public:
    static const CLSID& GetObjectCLSID() { return *pclsid; }
    static HRESULT CreateClassFactory(REFIID riid, void** result) { return AtlCreateClassFactory<T>(riid, result); }
};
