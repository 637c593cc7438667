#pragma once

#include "platform/Resources.h"

// Ids of the add-in's resources.
inline constexpr UINT IDS_ADDIN_DESCRIPTION = 100;
inline constexpr UINT IDR_CONNECT_REGISTRY = 101;
// Strings of commands 0 to 6, each the command's name, caption, description and short text joined by line feeds.
inline constexpr UINT IDS_FIRST_COMMAND = 201;
inline constexpr UINT kCommandCount = 7;
// The command strip: seven 32 x 32 images side by side. The host is also told of 219, which the library does not
// hold.
inline constexpr UINT IDB_COMMAND_STRIP = 220;
inline constexpr UINT IDB_COMMAND_STRIP_SMALL = 219;

// The resources compiled into the library.
extern const MorvekPlatform::ResourceTable g_add_in_resources;
