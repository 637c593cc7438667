#pragma once

#include <QString>
#include <optional>
#include <string>
#include <sys/types.h>

// The exchange folder through which a command hands the document copy and the camera file to the starter, and
// the file operations on its paths. A path here is text that holds the system's bytes (see
// MorvekCodecs::QStringFromSystemBytes), so that a folder whose name is not UTF-8 is named as it is.

// The exchange-folder prefix: the environment variable MORVEK_TEMP_DIR unchanged, as the bytes it holds, when it
// is set (even empty; nothing checks that it names a folder), else the user's own folder (PrivateFolderPath) with
// "\" separators and one trailing "\". That folder is made with mode 0700 when missing. Empty when it cannot be made
// or is not a folder (a link to one included) owned by the user, whose fixed file names others could then plant or
// read. A runtime folder in which the user cannot make that folder, or cannot write into it, is passed over for the
// temporary folder, as one that does not exist is.
std::optional<QString> GetTempFolder();
// Where the user's own exchange folder is, made of the bytes of XDG_RUNTIME_DIR and TMPDIR (empty when unset):
// "Morvek" in the runtime folder when that names an existing folder by an absolute path, else "Morvek-<user>" in
// the temporary folder when that does, else in the platform's default temporary folder. A folder named relative to
// the current one, or one that does not exist, is passed over, so that the path is never derived from an empty one.
// Reads the file system; makes nothing.
QString PrivateFolderPath(const std::string& runtime_folder, const std::string& temporary_folder, uid_t user);
// Removes the file at the normalised path; false when nothing was removed.
bool RemoveFile(const QString& path);
// Removes a stale entry at the normalised path (a link itself, never what it names), as a file about to be written
// anew by rename; true once nothing is there, also when nothing was or another command removed it first. False
// when something stays there (a folder, an entry that cannot be removed).
bool RemoveStaleFile(const QString& path);
// Makes room at path for a file that another program writes there by name, removing a stale one; where nothing
// is, or nothing is any more because another command removed it first, there is room. False when something stays
// there: an entry that cannot be removed (a folder, or another user's file in a shared sticky folder), or a
// symbolic link, which is left as it is: the add-in makes no link, so one there was planted, and the writer would
// follow it to whatever it names.
bool ClearStaleFile(const QString& path);
// A name beside path, in its folder, that no file had a moment ago, and no longer than path's in bytes, so that
// what fits the system's limit of a path's length at path fits there too: path's file name (after the last "/")
// made "." and random letters and digits, as many as it had units. The camera file's 18 give 17 random ones.
QString FreshNameBeside(const QString& path);
// Moves the file at from to path at once, replacing what is there (a link itself, never what it names); false
// when that fails.
bool ReplaceFile(const QString& from, const QString& path);
// path with every "/" turned into "\" and every run of backslashes made one, except the two that open a
// network path ("\\server\share").
QString NormalizeSeparators(QString path);
// The path as the file system takes it, as bytes: normalised, then with "/" again, the only separator here.
std::string SystemPath(const QString& path);
