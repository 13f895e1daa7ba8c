// The run's two support files: the conversion table and the wrapper text,
// read once before any file, then only looked at.
#pragma once

#include "common/failure.h"
#include "convtable/convtable.h"
#include "driver/cmdline.h"
#include "wrapper/wrapperfile.h"

struct SupportFiles {
  ConversionTable table;
  WrapperText wrapper;
};

// The support files the command line names, the conversion table first; a
// bare name may lie beside the program. The failure of the first that cannot
// be read, or that gives nothing to do (no entry, no wrapper line): the
// wrapper text file is not read after a table that fails.
Result<SupportFiles> LoadSupportFiles(const CommandLine& line);
