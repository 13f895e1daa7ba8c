// Proof that a file is an earlier run's result from a given original: the
// original, read beside it, with some of its listed includes each replaced
// by a wrap of this program. What tells a backup's owner among the files
// that share its name, and what an undo restores from.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "common/options.h"
#include "convtable/convtable.h"
#include "host/filesystem.h"
#include "wrapper/wrapperfile.h"

// How many wraps `converted` holds, where it is `original` with some of the
// include lines whose header `table` lists (its first entry for the name,
// with -i whatever the letter case) each replaced by a wrap: the lines of
// `wrapper` filled in for that entry, known by their shape with the DOS
// header, the date and the time free (one text each within a wrap), then the
// include's tail line where it had one. Every other line is the same. Line
// ends play no part anywhere: a file's line ends may have been changed
// since. Nothing where `converted` is not such a file. Lines as the pass
// reads them.
std::optional<long> ProvenWraps(const std::vector<std::string>& original, const std::vector<std::string>& converted,
                                const ConversionTable& table, const WrapperText& wrapper, const Options& options);

// The lines of the file at `path`, exactly that name, as the pass reads
// them; nothing where it cannot be read.
std::optional<std::vector<std::string>> ReadPassLines(host::FileSystem& files, const std::string& path);

// Whether the file at `original` proves to be the original of the file at
// `converted` that holds at least one wrap (ProvenWraps above 0); nothing
// where either cannot be read.
std::optional<bool> ProvesOriginalOf(host::FileSystem& files, const std::string& original,
                                     const std::string& converted, const ConversionTable& table,
                                     const WrapperText& wrapper, const Options& options);
