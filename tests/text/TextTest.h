#pragma once

#include "appearance/CMorvekMaterial.h"
#include "scenegraph/SceneGraphTest.h"
#include "support/TestTextGenerator.h"
#include "text/CMorvekChar3D.h"
#include "text/CMorvekString3D.h"
#include "text/CMorvekString3DInfo.h"

#include <string>

namespace Morvek
{

// Strings and characters of the test document.
class TextTest : public SceneGraphTest
{
protected:
    CMorvekString3D* String(CMorvekSceneNode* parent = nullptr, CMorvekDocument* document = nullptr) const
    {
        CMorvekString3D* string = CMorvekString3D::Create(document != nullptr ? document : m_document);
        string->SetParent(parent);
        return string;
    }

    // A character under parent owned by owner (none when null) with the code and order.
    CMorvekChar3D* Character(CMorvekSceneNode* parent, const CMorvekString3D* owner, wchar_t code,
                             std::uint32_t order) const
    {
        CMorvekChar3D* character = CMorvekChar3D::Create(parent != nullptr ? parent->ID().Document() : m_document);
        character->SetParent(parent);
        if (owner != nullptr)
        {
            character->SetOwnerString3DID(owner->ID());
        }
        character->SetChar(code);
        character->SetOrder(order);
        return character;
    }

    static std::wstring Text(CMorvekString3D* string) { return std::wstring(string->String(true)); }

    CMorvekString3DInfo* Style() const { return CMorvekString3DInfo::Create(m_document); }

    // The scene-node record of the node, without parent, transform or children and with an identity pivot, as a
    // file of that version holds it.
    static Testing::ArchiveTokens NodeRecordAt(const CMorvekSceneNode* node, unsigned version)
    {
        return VersionedNodeRecord(version, node->ID(), node->Name(), node->NodeType(), CMorvekMatrix(), false, false);
    }
};

} // namespace Morvek
