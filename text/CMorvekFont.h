#pragma once

#include "foundation/CMorvekDataMembersManager.h"
#include "foundation/CMorvekString.h"
#include "foundation/MorvekExport.h"

namespace Morvek
{

class CMorvekArchiveBase;

// Which font a 3D text is drawn in: a family name, a size, the file names of the family's four faces and three
// style flags. A value, copied with what holds it; it has no name and no chooser. The font gives its fields no
// meaning: the text geometry generator interprets them.
class MORVEK_EXPORT CMorvekFont : public CMorvekDataMembersManager
{
public:
    // Empty name and files, size 1.0, no style flag.
    CMorvekFont();

    // Exact comparison of the nine fields: strings unit by unit (case matters), the size as a double (a NaN size
    // is unequal to every font, itself included), the flags by value. The property part plays no part.
    bool operator==(const CMorvekFont& other) const;
    bool operator!=(const CMorvekFont& other) const;

    // The name, the size (a double), the regular, bold, bold-italic and italic face files, then the bold, italic
    // and bold-italic flags. There is no record of the property part. The reader branches on the version of the
    // file being read: before 10010 the size is an unsigned number of twelfths; before 10008 the record ends after
    // the size, the files and flags keeping their values. False at the first archive failure, keeping what was
    // read.
    bool WriteIntoArchive(CMorvekArchiveBase* archive) override;
    bool ReadFromArchive(CMorvekArchiveBase* archive) override;

    // Nothing is validated. Turning a style flag on turns the other two off; turning one off leaves the others.
    // Assignment, the reader and the properties store any combination.
    void SetFontName(CMorvekString name) { m_name = name; }
    CMorvekString FontName() const { return m_name; }
    void SetFontSize(double size) { m_size = size; }
    double FontSize() const { return m_size; }
    void SetFontFileNormal(CMorvekString file) { m_fileNormal = file; }
    CMorvekString FontFileNormal() const { return m_fileNormal; }
    void SetFontFileBold(CMorvekString file) { m_fileBold = file; }
    CMorvekString FontFileBold() const { return m_fileBold; }
    void SetFontFileBoldItalic(CMorvekString file) { m_fileBoldItalic = file; }
    CMorvekString FontFileBoldItalic() const { return m_fileBoldItalic; }
    void SetFontFileItalic(CMorvekString file) { m_fileItalic = file; }
    CMorvekString FontFileItalic() const { return m_fileItalic; }
    void SetBold(bool bold);
    bool IsBold() const { return m_bold; }
    void SetItalic(bool italic);
    bool IsItalic() const { return m_italic; }
    void SetBoldItalic(bool bold_italic);
    bool IsBoldItalic() const { return m_boldItalic; }

protected:
    // After the base's: "Font Name", "Font File Normal", "Font File Bold", "Font File Bold Italic",
    // "Font File Italic" (strings), "Font Size" (double), "IsBold", "IsItalic", "IsBoldItalic" (bools). A change
    // is stored as given.
    const void* DataMemberSearch(int index, enumDataMemberType& kind, CMorvekString& name, bool for_change) override;

private:
    // Turns the flag on and the two others off, or the flag alone off.
    void SetExclusiveFlag(bool& flag, bool on);

    CMorvekString m_name;
    double m_size;
    CMorvekString m_fileNormal;
    CMorvekString m_fileBold;
    CMorvekString m_fileBoldItalic;
    CMorvekString m_fileItalic;
    bool m_bold;
    bool m_italic;
    bool m_boldItalic;
};

} // namespace Morvek
