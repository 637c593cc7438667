#pragma once

// Marks what the add-in library exports. The library is built with hidden visibility, so only what carries this
// macro is seen from outside, as with a Windows DLL's export table.
#define MORVEK_EXPORT __attribute__((visibility("default")))
