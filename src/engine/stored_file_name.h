#pragma once
// File names that come from the database (or a user) and are written into a folder of the
// program: only a plain name is accepted, so nothing written through it can land outside
// that folder.
#include <QString>
#include <optional>

namespace quorin {

// The name when it is a plain file name: not empty, not "." or "..", no separator of either
// kind ("/" or "\"), no drive letter or stream (":"), no control characters, not ending in a
// dot or blank. Nothing otherwise.
std::optional<QString> plainFileName(const QString& name);

// The path of a plain name inside folder; nothing when the name is not plain.
std::optional<QString> pathInFolder(const QString& folder, const QString& name);

// A plain file name made from text (a layout's name, a document code) to propose to the user:
// its last path component, with the characters file systems refuse (\ / : * ? " < > | and
// control characters) made "_" and a final dot or blank dropped; fallback when nothing is left.
QString fileNameFrom(const QString& text, const QString& fallback);

}  // namespace quorin
