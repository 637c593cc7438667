#pragma once

#include "foundation/CMorvekDataMembersManager.h"
#include "foundation/CMorvekString.h"
#include "foundation/MorvekExport.h"

#include <cstdint>

namespace Morvek
{

class CMorvekArchiveBase;

// The image file a material or a decal uses: the file name as the scene stores it (with "\" separators), a
// run-time file name and a search folder that callers set after loading, a rotation angle and U and V scales for
// the texture coordinates, and a cached image size that the texture itself never computes. A plain value, copied
// whole; it has no name of its own.
class MORVEK_EXPORT CMorvekTexture : public CMorvekDataMembersManager
{
public:
    CMorvekTexture();
    // The defaults, then SetFilename(filename, false).
    explicit CMorvekTexture(CMorvekString filename);
    CMorvekTexture(const CMorvekTexture& other);
    CMorvekTexture& operator=(const CMorvekTexture& other);
    ~CMorvekTexture() override;

    // The number of properties of a texture, asked once of a default texture.
    static int DefaultMembersCount();

    // The record: unsigned 1 (read and ignored), the file name, the angle, the U and the V scale. The run-time
    // name, the path and the image size are not part of it and a read leaves them; the file name is kept as read.
    // False at the first archive failure, keeping the fields read before it.
    bool WriteIntoArchive(CMorvekArchiveBase* archive) override;
    bool ReadFromArchive(CMorvekArchiveBase* archive) override;
    // One property: index 0, "Texture Filename", a file name. A lookup for change runs SetFilename(file name,
    // false), so that an edit leaves the new name with "\" separators and every other field reset.
    const void* DataMemberSearch(int index, enumDataMemberType& kind, CMorvekString& name, bool for_change) override;

    // Stores the name with every "/" turned into "\"; unless keep_attributes, everything Clear resets is reset
    // first.
    void SetFilename(CMorvekString name, bool keep_attributes);
    const CMorvekString& Filename() const { return m_filename; }
    // Stores the name with every "/" turned into "\".
    void SetRunTimeFilename(CMorvekString name);
    // An empty folder is stored empty; any other gets "\" separators and ends with exactly the one "\" it had or
    // was given.
    void SetPath(CMorvekString folder);
    CMorvekString Path() const { return m_path; }
    // The file to use: the run-time name when preferred and set; else the file name when it names a readable
    // regular file (relative names from the working folder); else empty for an empty file name; else the path
    // followed directly by the file name, not probed again. The probe never opens the file.
    CMorvekString FullFilename(bool prefer_run_time) const;
    // True when the file name is empty, whatever the run-time name and the path hold.
    bool IsEmpty() const { return m_filename.IsEmpty(); }

    double Angle() const { return m_angle; }
    void SetAngle(double angle) { m_angle = angle; }
    double UScale() const { return m_uScale; }
    double VScale() const { return m_vScale; }
    void SetScale(double u, double v);
    int ImageWidth() const { return m_imageWidth; }
    int ImageHeight() const { return m_imageHeight; }
    void SetImageWidth(int width) { m_imageWidth = width; }
    void SetImageHeight(int height) { m_imageHeight = height; }
    // Accepted and ignored: a texture keeps no tiling.
    void SetTiling(double, double, double, double, int, int, int, int, bool) {}

    // File name, run-time name and path empty, angle 0, scales 1, image size -1 by -1.
    void Clear();
    // Angle 0 and scales 1; names, path and image size stay.
    void ClearAttributes();

    // Same file name (exactly), angle, U and V scale; run-time name, path and image size are not compared.
    bool operator==(const CMorvekTexture& other) const;
    // By file name (ordinal, case-sensitive, a prefix first), then angle, then U scale, deciding at the first
    // unequal pair. The V scale takes no part, so textures differing only in it are equivalent though not equal;
    // ordered containers of textures rely on that.
    bool operator<(const CMorvekTexture& other) const;

private:
    CMorvekString m_filename;
    CMorvekString m_runTimeFilename;
    double m_angle;
    double m_uScale;
    double m_vScale;
    CMorvekString m_path;
    std::int32_t m_imageWidth;
    std::int32_t m_imageHeight;
};

} // namespace Morvek
