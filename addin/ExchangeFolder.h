#pragma once

#include "foundation/CMorvekString.h"

#include <QString>
#include <optional>

// The exchange folder through which a command hands the document copy and the camera file to the starter, and
// the file operations on its paths.

// The exchange-folder prefix: the environment variable MORVEK_TEMP_DIR unchanged when it is set (even empty;
// nothing checks that it names a folder), else the user's own folder with "\" separators and one trailing "\":
// "Morvek" in XDG_RUNTIME_DIR when that is an absolute path, else "Morvek-<user id>" in the system temporary
// folder. That folder is made with mode 0700 when missing. Empty when it cannot be made or is not a folder (a
// link to one included) owned by the user, whose fixed file names others could then plant or read.
std::optional<Morvek::CMorvekString> GetTempFolder();
// Whether a file or folder exists at path.
bool FileExists(Morvek::CMorvekString path);
// Removes the file at the normalised path; false when nothing was removed.
bool RemoveFile(Morvek::CMorvekString path);
// Makes room at path for a file that another program writes there by name, removing a stale one. False when
// something stays there: an entry that cannot be removed (a folder, or another user's file in a shared sticky
// folder), or a symbolic link, which is left as it is: the add-in makes no link, so one there was planted, and
// the writer would follow it to whatever it names.
bool ClearStaleFile(Morvek::CMorvekString path);
// A name beside path, in its folder, that no file had a moment ago: path followed by ".new-" and random digits.
QString FreshNameBeside(const QString& path);
// Moves the file at from to path at once, replacing what is there (a link itself, never what it names); false
// when that fails.
bool ReplaceFile(const QString& from, const QString& path);
// path with every "/" turned into "\" and every run of backslashes made one, except the two that open a
// network path ("\\server\share").
Morvek::CMorvekString NormalizeSeparators(Morvek::CMorvekString path);
