#pragma once

#include "foundation/CMorvekEntityKind.h"
#include "foundation/MorvekExport.h"
#include "foundation/enumEntityType.h"

#include <cassert>
#include <cstdint>
#include <typeinfo>

namespace Morvek
{

// The registry of entity kinds: one descriptor per kind, registered by the kind's own layer, looked up by the
// kind's number. The documents file entities, make their defaults and (for a reader) make empty entities through
// it; a kind that is not registered has a table that stays empty.
//
// A kind registers itself with one line at namespace scope in its class's source file:
//
//     const CMorvekEntityKinds::Registrar<CMorvekTransform, &CMorvekTransform::Create> kTransformKind(
//         ENTITY_TRANSFORM, "CMorvekTransform");
//
// The function makes the default of a new document and, unless a third template argument names another one, the
// entities a reader fills; both take the document and store the entity there. Registration runs when the library
// is loaded, before any document is made. The order in which defaults are made and entities deleted is the
// document's own and does not depend on the order of registration.
class MORVEK_EXPORT CMorvekEntityKinds
{
public:
    // Records the descriptor of its kind; false, with nothing recorded, when the kind is not one of the known
    // single bits, when a function of the descriptor is null, or when the kind is registered already.
    static bool Register(const CMorvekEntityKind& descriptor);
    // The descriptor of the kind with that number (any 32-bit pattern, as read from a file); null when the number
    // is no known kind or the kind is not registered.
    static const CMorvekEntityKind* Find(std::uint32_t number);
    // The position of the kind among the known ones (its bit position, 0 to kEntityKindCount - 1); -1 for a
    // number that is not one of the known single bits.
    static int Position(std::uint32_t number);

    // Registers the kind of class T on construction. make_default and make_for_reading store what they make into
    // the given document and answer null when it does not take it.
    template <class T, T* (*make_default)(CMorvekDocument*), T* (*make_for_reading)(CMorvekDocument*) = make_default>
    class Registrar
    {
    public:
        Registrar(enumEntityType kind, const char* class_name)
        {
            [[maybe_unused]] const bool registered =
                Register({kind, class_name, &IsOfKind<CMorvekEntity>, &MakeDefault, &MakeForReading});
            assert(registered && "a kind is registered once, with all its functions");
        }

    private:
        // The class itself, what every Create files, is told by its type alone, without the search of a cast. A
        // template only so that the entity's class need be complete where a kind registers, not here.
        template <class Entity> static bool IsOfKind(const Entity* entity)
        {
            return entity != nullptr && (typeid(*entity) == typeid(T) || dynamic_cast<const T*>(entity) != nullptr);
        }
        static CMorvekEntity* MakeDefault(CMorvekDocument* document) { return make_default(document); }
        static CMorvekEntity* MakeForReading(CMorvekDocument* document) { return make_for_reading(document); }
    };
};

} // namespace Morvek
