// The pass over one input file and its installation, on arbitrary bytes, with
// the conversion table and the wrapper text taken from the input too.
//
// Input: one byte of options, then the table, the wrapper text and the file,
// cut at the first two 0xFF bytes. After each run:
//   - a fatal error or list-only run leaves the file as it was, no backup;
//   - a file without changes stays as it was, with no backup or work file;
//   - a converted file's backup equals the input byte for byte, and the
//     converted text, line ends aside, is the input with some include lines
//     each replaced by one wrapper block and the text after the header name.
// The wrapper text is framed by two marker lines so that blocks can be found.
#include <set>

#include "common/report.h"
#include "convtable/convtable.h"
#include "host/filesystem.h"
#include "install/install.h"
#include "rewrite/infile.h"
#include "support.h"
#include "wrapper/wrapperfile.h"

namespace {

const std::string kStart = "\x01incwrap-fuzz-start\x01\n";
const std::string kEnd = "\x01incwrap-fuzz-end\x01\n";
constexpr std::size_t kPiece = 254;

// Keeps the markers unique: the fuzzed text never holds their first byte.
std::string Scrub(std::string text) {
  for (char& c : text) {
    if (c == '\x01') c = '\x02';
  }
  return text;
}

// The text a reader sees: Ctrl-Z bytes that end the file are its end-of-file
// mark, a carriage return right before a newline is part of the line end.
std::string ReadText(const std::string& bytes) {
  std::size_t end = bytes.size();
  while (end > 0 && bytes[end - 1] == '\x1A') --end;
  std::string text;
  for (std::size_t i = 0; i < end; ++i) {
    if (bytes[i] == '\r' && i + 1 < end && bytes[i + 1] == '\n') continue;
    text += bytes[i];
  }
  return text;
}

// Written text has CR LF for every newline.
std::string WrittenText(const std::string& bytes) {
  std::string text;
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    if (bytes[i] == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') continue;
    text += bytes[i];
  }
  return text;
}

// The line piece starting at p: through the newline, at most kPiece bytes.
std::size_t PieceLength(const std::string& text, std::size_t p) {
  std::size_t n = 0;
  while (p + n < text.size() && n < kPiece) {
    if (text[p + n++] == '\n') break;
  }
  return n;
}

bool IsIncludeLine(const std::string& piece) {
  std::size_t i = 0;
  while (i < piece.size() && (piece[i] == ' ' || piece[i] == '\t')) ++i;
  if (i >= piece.size() || piece[i] != '#') return false;
  ++i;
  while (i < piece.size() && (piece[i] == ' ' || piece[i] == '\t')) ++i;
  return piece.compare(i, 7, "include") == 0;
}

bool IsHeaderNameChar(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
         std::string("_^$~!#%&-{}()@'`./\\:").find(c) != std::string::npos;
}

// What follows an include's wrapper block: the text after the header name
// and its closing delimiter, at its old column, unless only blanks and the
// line end are left there. Blanks between the name and a closing '>' or '"'
// belong to the include.
std::string TailOf(const std::string& piece) {
  auto skip_blanks = [&](std::size_t i) {
    while (i < piece.size() && (piece[i] == ' ' || piece[i] == '\t')) ++i;
    return i;
  };
  std::size_t i = skip_blanks(0) + 1;  // past the '#'
  i = skip_blanks(i) + 7;              // past "include"
  i = skip_blanks(i);
  char open = i < piece.size() ? piece[i] : '\0';
  if (i < piece.size()) ++i;  // the opening delimiter, whatever it is
  while (i < piece.size() && IsHeaderNameChar(piece[i])) ++i;
  std::size_t offset = i + 1;  // past the closing delimiter
  char close = open == '<' ? '>' : open == '"' ? '"' : '\0';
  if (close != '\0') {
    std::size_t at = skip_blanks(i);
    if (at < piece.size() && piece[at] == close) offset = at + 1;
  }
  if (offset > piece.size()) return "";
  std::size_t first = skip_blanks(offset);
  if (first >= piece.size() || piece[first] == '\n') return "";
  return std::string(offset, ' ') + piece.substr(offset);
}

struct Alignment {
  const std::string& input;
  std::vector<std::string> segments;  // the output between wrapper blocks

  // Segment k, less its first `skip` bytes, continues the input at p.
  bool Match(std::size_t k, std::size_t p, std::size_t skip) {
    const std::string& segment = segments[k];
    std::size_t length = segment.size() - skip;
    bool ok = p + length <= input.size() && input.compare(p, length, segment, skip, length) == 0;
    if (ok) {
      std::size_t q = p + length;
      if (k + 1 == segments.size()) return q == input.size();
      ok = false;
      if (q < input.size() && IsPieceStart(q)) {
        std::string piece = input.substr(q, PieceLength(input, q));
        const std::string& next = segments[k + 1];
        if (IsIncludeLine(piece)) {
          std::string tail = TailOf(piece);
          ok = next.compare(0, tail.size(), tail) == 0 && Match(k + 1, q + piece.size(), tail.size());
        }
      }
    }
    return ok;
  }

  std::set<std::size_t> piece_starts;
  bool IsPieceStart(std::size_t p) const { return piece_starts.count(p) != 0; }
};

// Splits the output at the wrapper blocks; false when the blocks are not
// whole.
bool SplitAtBlocks(const std::string& output, std::vector<std::string>& segments) {
  std::size_t p = 0;
  while (true) {
    std::size_t start = output.find(kStart, p);
    if (start == std::string::npos) break;
    segments.push_back(output.substr(p, start - p));
    std::size_t end = output.find(kEnd, start);
    if (end == std::string::npos) return false;
    p = end + kEnd.size();
  }
  segments.push_back(output.substr(p));
  return output.find(kEnd, p) == std::string::npos;
}

void CheckConverted(const std::string& original, long changes) {
  std::string input = ReadText(original);
  std::string output = WrittenText(fuzz::ReadFile(fuzz::Path("foo.c")));
  Alignment alignment{input, {}, {}};
  FUZZ_CHECK(SplitAtBlocks(output, alignment.segments), "wrapper blocks are whole");
  FUZZ_CHECK(static_cast<long>(alignment.segments.size()) == changes + 1, "one wrapper block per change");
  for (std::size_t p = 0; p < input.size(); p += PieceLength(input, p)) alignment.piece_starts.insert(p);
  FUZZ_CHECK(alignment.Match(0, 0, 0), "converted text is the input outside the replaced include lines");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  fuzz::ClearScratch();
  std::uint8_t flags = data[0];
  std::vector<std::string> parts = fuzz::Split(data + 1, size - 1, '\xFF', 2);
  std::string wrapper = Scrub(parts[1]);
  if (!wrapper.empty() && wrapper.back() != '\n') wrapper += '\n';
  const std::string original = Scrub(parts[2]);
  fuzz::WriteFile(fuzz::Path("XLATEHDR.TXT"), parts[0]);
  fuzz::WriteFile(fuzz::Path("WRAPPER.TXT"), kStart + wrapper + kEnd);
  fuzz::WriteFile(fuzz::Path("foo.c"), original);

  HostConsole console;
  Reporter report(console);
  const host::PathParts program = fuzz::StartRun(report);
  std::string conversionfile = fuzz::Path("XLATEHDR");
  std::string wrapperfile = fuzz::Path("WRAPPER");
  Options options;
  options.IgnoreCase = (flags & 1) != 0;
  options.NoWrapCheck = ((flags >> 1) & 1) != 0;
  options.ListOnly = ((flags >> 2) & 1) != 0;
  options.Depth = (flags >> 3) & 3;
  bool fatal = false;
  long changesmade = 0;
  Result<ConversionTable> table = ReadConversionFile(conversionfile, program);
  if (!table || table->empty()) return 0;  // the program stops here
  Result<WrapperText> wrapping = ReadWrapperFile(wrapperfile, program);
  if (!wrapping || wrapping->lines.empty()) return 0;
  host::Context context;
  host::HostFileSystem filesystem(context);
  HistoryRing ring(static_cast<int>(wrapping->lines.size()));
  Installer installer(report, options, filesystem, *table, *wrapping);
  const FileNames file(fuzz::Path("foo.c"), options, filesystem);
  FilePass pass(filesystem, report, options, *table, *wrapping, ring, installer.Rule(file));
  Result<PassResult> result = pass.ProcessInfile(file);
  if (result) {
    changesmade = result->changesmade;
    fatal = !installer.RenameFiles(file, *result);
  } else {
    fatal = true;
  }
  if (fatal || options.ListOnly || changesmade == 0) {
    FUZZ_CHECK(fuzz::ReadFile(fuzz::Path("foo.c")) == original, "the file is left as it was");
    FUZZ_CHECK(!fuzz::Exists(fuzz::Path("foo.bak")), "no backup without an installation");
    if (!fatal) FUZZ_CHECK(!fuzz::Exists(fuzz::Path("foo.cnv")), "no work file is left");
    return 0;
  }
  FUZZ_CHECK(fuzz::ReadFile(fuzz::Path("foo.bak")) == original, "the backup is the input byte for byte");
  FUZZ_CHECK(!fuzz::Exists(fuzz::Path("foo.cnv")), "the work file is installed");
  CheckConverted(original, changesmade);
  return 0;
}
