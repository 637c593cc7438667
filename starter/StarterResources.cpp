/*
 * Constructor and destructor pair the resource macros, which must be used outside a namespace.
 */
#include "StarterResources.h"

#include <QtGlobal>

StarterResources::StarterResources()
{
    Q_INIT_RESOURCE(Morvek);
}

StarterResources::~StarterResources()
{
    Q_CLEANUP_RESOURCE(Morvek);
}
