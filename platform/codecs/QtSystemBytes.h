#pragma once

#include "SystemBytes.h"

#include <QString>
#include <QStringView>

#include <string>
#include <string_view>

// The system's bytes as the toolkit's text and back, for code that holds file names and arguments as QString: each
// byte of an ill-formed part is the code unit SystemBytes.h describes, which no well-formed text holds and which the
// toolkit's own encoding would turn into another byte. Header-only, so that the codecs stay free of the toolkit.
namespace MorvekCodecs
{

inline QString QStringFromSystemBytes(std::string_view bytes)
{
    const std::u16string text = DecodeSystemBytes(bytes);
    return QString::fromUtf16(text.data(), static_cast<qsizetype>(text.size()));
}

inline std::string QStringToSystemBytes(QStringView text)
{
    return EncodeSystemBytes(std::u16string_view(text.utf16(), static_cast<std::size_t>(text.size())));
}

} // namespace MorvekCodecs
