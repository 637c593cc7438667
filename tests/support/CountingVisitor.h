#pragma once

#include "scenegraph/CMorvekNodeVisitor.h"

#include <cstddef>

namespace Morvek::Testing
{

// Counts the nodes a walk applies to, walking below every one of them.
class CountingVisitor : public CMorvekNodeVisitor
{
public:
    bool Apply(CMorvekSceneNode*, CMorvekMatrix&, CMorvekSceneNode*) override
    {
        ++visits;
        return true;
    }
    std::size_t visits = 0;
};

} // namespace Morvek::Testing
