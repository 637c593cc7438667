#pragma once

#include <concepts>

namespace Morvek
{

// How a layer reaches a service that only a layer above it can give, the one way every such service goes:
//
// - The lower layer declares the service as an abstract class of its own, in a file named after it
//   (CMorvekAppearanceInterface, say), exported with MORVEK_EXPORT: the service's pure virtual functions, a
//   protected constructor and non-virtual destructor, and two static members inline over a static pointer,
//
//       static CMorvekAppearanceInterface* Implementation() { return s_implementation; }   // null: none provided
//       static void Provide(CMorvekAppearanceInterface* implementation) { s_implementation = implementation; }
//
//   the pointer private and defined in the service's own source, as nullptr, which makes it constant-initialised:
//   a provision at load time cannot be undone by that file's own initialisation. It is no static of a template,
//   which every program linking the library (which hides its symbols) would keep a copy of. A caller fetches the
//   implementation, tests it for null (doing or answering what the service's comment says holds without one) and
//   calls it: two loads and one indirect call, no more than a function pointer costs.
// - The upper layer implements the class with an object of its own that lives as long as the library and has
//   nothing to tear down (objects destroyed at exit may still reach it), and provides it with one line at
//   namespace scope in the implementing source, as entity kinds register themselves:
//
//       CMorvek3DObject::Appearance appearance;
//       const CMorvekProvider<CMorvekAppearanceInterface> kAppearance(appearance);
//
//   The provision runs when the library is loaded, before any of its functions is called.
template <class Interface>
requires requires(Interface* implementation)
{
    Interface::Provide(implementation);
    {
        Interface::Implementation()
        } -> std::same_as<Interface*>;
}
class CMorvekProvider
{
public:
    explicit CMorvekProvider(Interface& implementation) { Interface::Provide(&implementation); }

    CMorvekProvider(const CMorvekProvider&) = delete;
    CMorvekProvider& operator=(const CMorvekProvider&) = delete;
};

} // namespace Morvek
