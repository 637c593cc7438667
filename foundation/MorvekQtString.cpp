#include "foundation/MorvekQtString.h"

#include "foundation/CMorvekString.h"
#include "platform/codecs/UnicodeCodec.h"

#include <QString>
#include <QStringView>

#include <string_view>

namespace Morvek
{

CMorvekString ToMorvekString(const QString& text)
{
    const QStringView view(text);
    const std::wstring wide = MorvekCodecs::Transcode<wchar_t>(std::u16string_view(view.utf16(), view.size()));
    return CMorvekString(wide.c_str());
}

QString ToQString(const CMorvekString& text)
{
    const std::wstring_view wide(text, text.Length());
    // Written unit by unit into the QString: the toolkit's own conversion from wide text takes a leading U+FEFF
    // for a byte-order mark and drops it, and passes surrogate units through, where two of them would join.
    QString result(static_cast<qsizetype>(MorvekCodecs::TranscodedLength<char16_t>(wide)), Qt::Uninitialized);
    MorvekCodecs::Transcode(wide, reinterpret_cast<char16_t*>(result.data()));
    return result;
}

} // namespace Morvek
