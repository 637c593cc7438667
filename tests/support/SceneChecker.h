#pragma once

#include <string>
#include <vector>

namespace Morvek
{
class CMorvekDocument;
}

namespace Morvek::Testing
{

// The oracle of whole scenes, for tests and fuzz targets alike (it needs no test framework): after any sequence of
// public calls, the documents the current container files and the documents the caller names (kept past the end
// of their container, material libraries) hold three properties, each checked on request.
//
// 1. Nothing freed is reachable. Every slot of every table is read, every entity found there is asked its kind and
//    writes its record, every scene node answers its parent, children, transform and definition, every document
//    lists its nodes and roots, is walked by a visitor and writes its record, and every identifier read is
//    resolved: a freed entity anywhere on the way is what the sanitizers report. Beside that the identifiers must
//    name what holds them: an entity's own identifier names its document, kind and slot, no two entities share
//    one, and every identifier that caches an entity names it.
// 2. Every tree is a tree. No node is its own ancestor, through document instances too (the climbs are bounded
//    and keep what they visited, so a ring is reported, never followed); each children list agrees with its
//    children's parent references both ways, by the references' values, so that documents filed nowhere are
//    checked too; no list holds a child twice; each document's list of the instances placing it holds exactly
//    the instances whose definition it is; a node's transform lists the node, and lists no node that does not use
//    it. The caller may say that trees are not bound (a node's implicit copy or assignment, a decal object's copy
//    filed through its own Store, leave lists that disagree, as the callers who make them own them).
// 3. The scene file keeps the scene. The container writes inside its bracket (unless the caller's bracket is open:
//    then it writes inside that one), the write answers true, the bytes read into a fresh container answer true
//    and are read to their end, and the read-back holds, for every document written, the same number of live
//    entities of each kind, and, between the live entities written (named by document, kind and rank among the
//    live entities, as the write numbers them): the same parents and children in order, transforms, definitions
//    and placing instances, and for every live entity the same entities named by the identifiers its record
//    holds. What names a deleted entity or a document not written is left out on both sides, as a file drops
//    it, and so is a placement that would close a ring once those links are gone, which the file writes as none.
//    The read-back itself holds properties 1 and 2. While trees are not bound, only the tree links the scene
//    agrees on need come back.
//
// A check leaves the scene as it found it: its own bracket is undone, the read goes into a container of its own
// while the current one is set aside, and a container that resolving made where there was none is ended again.
// Documents are named in messages by their position among those checked (the filed ones in UUID order, then
// the named ones), with their UUID.
class SceneChecker
{
public:
    enum Property : unsigned
    {
        kNothingFreedReachable = 1,
        kEveryTreeATree = 2,
        kSceneFileKeepsScene = 4,
        kAllProperties = 7,
    };

    // What a caller can see of the scene: each document's UUID, its placing instances and, per slot of every
    // table, the entity there and its record. A call that must change nothing leaves it equal.
    struct Snapshot
    {
        std::vector<std::string> lines;
        bool operator==(const Snapshot& other) const = default;
    };

    // Names a document to check beside those the current container files; null, or a document named already,
    // changes nothing.
    void NameDocument(CMorvekDocument* document);
    // Stops checking a named document, as a caller does before it deletes the document; nothing for one not named.
    void ForgetDocument(CMorvekDocument* document);
    // Whether property 2 binds the scene; true until the caller says otherwise.
    void SetTreesBound(bool bound) { m_treesBound = bound; }
    bool TreesBound() const { return m_treesBound; }
    // Whether the caller has the container's write bracket open; false until the caller says otherwise.
    void SetBracketOpen(bool open) { m_bracketOpen = open; }
    bool BracketOpen() const { return m_bracketOpen; }

    // Checks the properties of the mask (property 2 only while trees are bound) and answers an empty string when
    // they hold; otherwise one line per fault, which says the property, where (document, kind, slot) and why.
    std::string Check(unsigned properties = kAllProperties) const;

    // The snapshot of the documents checked, or of the documents given.
    Snapshot TakeSnapshot() const;
    static Snapshot SnapshotOf(const std::vector<CMorvekDocument*>& documents);
    // The first line where the snapshots differ, with both versions; empty when they are equal.
    static std::string Difference(const Snapshot& before, const Snapshot& after);

    // The documents checked: every document the current container files (none when there is no container), in UUID
    // order, then the named ones that it does not file.
    std::vector<CMorvekDocument*> Documents() const;

private:
    std::vector<CMorvekDocument*> m_named;
    bool m_treesBound = true;
    bool m_bracketOpen = false;
};

} // namespace Morvek::Testing
