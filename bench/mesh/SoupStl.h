#pragma once

#include "TriangleSoup.h"

#include <vector>

namespace MorvekBench
{

// The soup as binary STL, for peers that read files: the format keeps one vertex per corner, which is the soup as it
// is.
std::vector<char> SoupAsBinaryStl(const TriangleSoup& soup);

} // namespace MorvekBench
