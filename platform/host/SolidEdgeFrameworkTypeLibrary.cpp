/*
 * Describes two event interfaces in tables, so that calls arriving by DISPID reach ordinary C++
 * virtual methods. Each table entry joins a DISPID and a name to an invoker, a function template
 * instance that checks the packed arguments and then calls one method on the sink.
 * CreateSolidEdgeFrameworkTypeLibrary builds both type infos and puts them into one library, which
 * it hands to the caller.
 */
#include "SolidEdgeFrameworkTypeLibrary.h"

#include "../CTableTypeInfo.h"
#include "../CTableTypeLibrary.h"
#include "../solidedge/SolidEdgeFramework.h"

#include <string>

namespace MorvekPlatform
{
namespace
{
using SolidEdgeFramework::ISEAddInEvents;
using SolidEdgeFramework::ISEApplicationEvents;

// The method is a template argument, so each instance is a plain function that fits in a table of
// invokers. instance must be the Interface pointer itself: a cast from void* adjusts nothing for a
// class with several bases.
template <class Interface, HRESULT (Interface::*Method)()>
HRESULT InvokeWithoutArguments(void* instance, DISPPARAMS* parameters, VARIANT* /*result*/)
{
    if (parameters->cArgs != 0)
    {
        return DISP_E_BADPARAMCOUNT;
    }
    return (static_cast<Interface*>(instance)->*Method)();
}

template <class Interface, HRESULT (Interface::*Method)(IDispatch*)>
HRESULT InvokeWithObject(void* instance, DISPPARAMS* parameters, VARIANT* /*result*/)
{
    if (parameters->cArgs != 1)
    {
        return DISP_E_BADPARAMCOUNT;
    }
    const VARIANT& argument = parameters->rgvarg[0];
    // An empty argument counts as a null object. The comparison is on the exact type, so a
    // by-reference object (VT_BYREF | VT_DISPATCH) is refused.
    if (argument.vt != VT_DISPATCH && argument.vt != VT_EMPTY)
    {
        return DISP_E_TYPEMISMATCH;
    }
    // The object is passed on without AddRef, so a sink that keeps it beyond the call needs a
    // reference of its own.
    return (static_cast<Interface*>(instance)->*Method)(argument.vt == VT_DISPATCH ? argument.pdispVal : nullptr);
}

template <class Interface, HRESULT (Interface::*Method)(LONG)>
HRESULT InvokeWithLong(void* instance, DISPPARAMS* parameters, VARIANT* /*result*/)
{
    if (parameters->cArgs != 1)
    {
        return DISP_E_BADPARAMCOUNT;
    }
    // No conversion is tried: even a VT_I2 value, which would fit in a LONG, answers
    // DISP_E_TYPEMISMATCH.
    if (parameters->rgvarg[0].vt != VT_I4)
    {
        return DISP_E_TYPEMISMATCH;
    }
    return (static_cast<Interface*>(instance)->*Method)(parameters->rgvarg[0].lVal);
}

std::u16string EventName(int number)
{
    std::u16string name = u"ApplicationEvent";
    for (const char c : std::to_string(number))
    {
        name += static_cast<char16_t>(c);
    }
    return name;
}

ITypeInfo* ApplicationEventsInfo()
{
    using I = ISEApplicationEvents;
    // Position decides the DISPID: entry i serves i + 1, so the order must not change. Events 3
    // and 7 carry an object; the others take no arguments.
    const CTableTypeInfo::Invoker invokers[16] = {
        &InvokeWithoutArguments<I, &I::ApplicationEvent1>,  &InvokeWithoutArguments<I, &I::ApplicationEvent2>,
        &InvokeWithObject<I, &I::ApplicationEvent3>,        &InvokeWithoutArguments<I, &I::ApplicationEvent4>,
        &InvokeWithoutArguments<I, &I::ApplicationEvent5>,  &InvokeWithoutArguments<I, &I::ApplicationEvent6>,
        &InvokeWithObject<I, &I::ApplicationEvent7>,        &InvokeWithoutArguments<I, &I::ApplicationEvent8>,
        &InvokeWithoutArguments<I, &I::ApplicationEvent9>,  &InvokeWithoutArguments<I, &I::ApplicationEvent10>,
        &InvokeWithoutArguments<I, &I::ApplicationEvent11>, &InvokeWithoutArguments<I, &I::ApplicationEvent12>,
        &InvokeWithoutArguments<I, &I::ApplicationEvent13>, &InvokeWithoutArguments<I, &I::ApplicationEvent14>,
        &InvokeWithoutArguments<I, &I::ApplicationEvent15>, &InvokeWithoutArguments<I, &I::ApplicationEvent16>,
    };
    std::vector<CTableTypeInfo::Member> members;
    for (int i = 0; i < 16; ++i)
    {
        // For i = 6 this adds DISPID 7, named ApplicationEvent7, with the invoker that expects one
        // object.
        members.push_back({i + 1, EventName(i + 1), invokers[i]});
    }
    return CTableTypeInfo::Create(UuidOf<I>(), std::move(members));
}

ITypeInfo* AddInEventsInfo()
{
    using I = ISEAddInEvents;
    return CTableTypeInfo::Create(UuidOf<I>(), {{1, u"HandleCommand", &InvokeWithLong<I, &I::HandleCommand>},
                                                {2, u"AddInEvent2", &InvokeWithoutArguments<I, &I::AddInEvent2>},
                                                {3, u"AddInEvent3", &InvokeWithoutArguments<I, &I::AddInEvent3>}});
}
} // namespace

ITypeLib* CreateSolidEdgeFrameworkTypeLibrary()
{
    ITypeInfo* application_events = ApplicationEventsInfo();
    ITypeInfo* add_in_events = AddInEventsInfo();
    ITypeLib* library = CTableTypeLibrary::Create({application_events, add_in_events});
    // These references belong to this function and are given up only once the library has been
    // built from both type infos.
    application_events->Release();
    add_in_events->Release();
    return library;
}
} // namespace MorvekPlatform
