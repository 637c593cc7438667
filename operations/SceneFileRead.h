#pragma once

#include "foundation/MorvekExport.h"

namespace Morvek
{

// A scene file's read, for as long as the object lives: the identifiers constructed, copied or read meanwhile
// register for resolution (CMorvekID::SetReadingMvkFile), every record read takes its fields as the file holds them,
// links included (CMorvekEntity's rule of the read), and the names of groups that older files' materials carry are
// gathered. Its end resolves every identifier registered, on every way out of the read, exceptions included, and
// drops the names gathered. What the records linked need not agree: the container's read of a scene file is one
// such read, and cuts what it read into trees afterwards; a caller that reads records as a file holds them owns what
// they link. A read opened inside another one ends with the outer one.
class MORVEK_EXPORT SceneFileRead
{
public:
    SceneFileRead();
    ~SceneFileRead();
    SceneFileRead(const SceneFileRead&) = delete;
    SceneFileRead& operator=(const SceneFileRead&) = delete;

private:
    bool m_outermost;
};

} // namespace Morvek
