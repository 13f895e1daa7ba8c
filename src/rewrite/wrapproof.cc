#include "rewrite/wrapproof.h"

#include <algorithm>
#include <map>
#include <string_view>
#include <utility>

#include "common/report.h"
#include "common/whitespace.h"
#include "host/textstream.h"
#include "rewrite/infile.h"
#include "rewrite/wrapshape.h"

namespace {

// An include line's header name and where its tail begins, as the pass
// takes them: just past the closing delimiter, or past the character that
// ended the name where none follows.
struct IncludeLine {
  std::string header;
  std::size_t offset = 0;
};

std::optional<IncludeLine> IncludeOf(std::string_view line) {
  std::size_t p = SkipWhiteSpace(line, 0);
  if (p >= line.size() || line[p] != '#') return std::nullopt;
  p = SkipWhiteSpace(line, p + 1);
  if (line.substr(p, 7) != "include") return std::nullopt;
  std::size_t q = SkipWhiteSpace(line, p + 7);
  char open = q < line.size() ? line[q] : '\0';
  if (q < line.size()) ++q;
  std::size_t name_start = q;
  while (q < line.size() && IsFileName(line[q])) ++q;
  IncludeLine include{std::string(line.substr(name_start, q - name_start)), q + 1};
  char close = open == '<' ? '>' : open == '"' ? '"' : '\0';
  if (close != '\0') {
    std::size_t at = SkipWhiteSpace(line, q);
    if (at < line.size() && line[at] == close) include.offset = at + 1;
  }
  return include;
}

// The line the pass writes after the wrap for the include's tail, if any.
std::optional<std::string> TailLine(std::string_view line, std::size_t offset) {
  if (offset > line.size()) return std::nullopt;
  std::size_t first = SkipWhiteSpace(line, offset);
  if (first >= line.size() || line[first] == '\n') return std::nullopt;
  return std::string(offset, ' ') + std::string(line.substr(offset));
}

bool SameLine(std::string_view a, std::string_view b) { return WithoutLineEnd(a) == WithoutLineEnd(b); }

class Prover {
 public:
  Prover(const ConversionTable& table, const WrapperText& wrapper, const Options& options)
      : table_(table), wrapper_(wrapper), options_(options) {}

  // How many lines of `converted` from `at` on are a wrap of the include
  // `line`, where they are one.
  std::optional<std::size_t> WrapAt(std::string_view line, const std::vector<std::string>& converted,
                                    std::size_t at) {
    if (wrapper_.lines.empty()) return std::nullopt;  // no wrap to know
    std::optional<IncludeLine> include = IncludeOf(line);
    if (!include) return std::nullopt;
    const std::vector<LineShape>* shapes = ShapesFor(include->header);
    if (shapes == nullptr || converted.size() - at < shapes->size()) return std::nullopt;
    ShapeFound found;
    for (std::size_t slot = 0; slot < shapes->size(); ++slot) {
      if (!(*shapes)[slot].Matches(converted[at + slot], found)) return std::nullopt;
    }
    std::size_t length = shapes->size();
    if (std::optional<std::string> tail = TailLine(line, include->offset)) {
      if (at + length >= converted.size() || !SameLine(*tail, converted[at + length])) return std::nullopt;
      ++length;
    }
    return length;
  }

 private:
  const std::vector<LineShape>* ShapesFor(std::string header) {
    if (options_.IgnoreCase) header = UpperCase(header);
    for (const Convert& entry : table_) {
      if (options_.IgnoreCase ? UpperCase(entry.UnixName) != header : entry.UnixName != header) continue;
      auto known = shapes_.find(&entry);
      if (known == shapes_.end()) {
        known = shapes_
                    .emplace(&entry, WrapperShapes(wrapper_, entry.UnixName, FreeClock::kYes, options_.IgnoreCase,
                                                   LineEnds::kAside))
                    .first;
      }
      return &known->second;
    }
    return nullptr;
  }

  const ConversionTable& table_;
  const WrapperText& wrapper_;
  const Options& options_;
  std::map<const Convert*, std::vector<LineShape>> shapes_;
};

}  // namespace

// Line by line of the original, every place in `converted` it can have
// reached: most often one, more only where a wrap's lines could also be
// the original's own.
std::optional<long> ProvenWraps(const std::vector<std::string>& original, const std::vector<std::string>& converted,
                                const ConversionTable& table, const WrapperText& wrapper, const Options& options) {
  Prover prover(table, wrapper, options);
  // Where in `converted` the lines so far end, with the wraps they hold.
  std::vector<std::pair<std::size_t, long>> reached = {{0, 0}};
  for (const std::string& line : original) {
    std::vector<std::pair<std::size_t, long>> next;
    auto reach = [&next](std::size_t at, long wraps) {
      for (auto& [where, most] : next) {
        if (where == at) {
          most = std::max(most, wraps);
          return;
        }
      }
      next.emplace_back(at, wraps);
    };
    for (auto [at, wraps] : reached) {
      if (at < converted.size() && SameLine(line, converted[at])) reach(at + 1, wraps);
      if (std::optional<std::size_t> length = prover.WrapAt(line, converted, at)) reach(at + *length, wraps + 1);
    }
    if (next.empty()) return std::nullopt;
    reached = std::move(next);
  }
  for (auto [at, wraps] : reached) {
    if (at == converted.size()) return wraps;
  }
  return std::nullopt;
}

std::optional<std::vector<std::string>> ReadPassLines(host::FileSystem& files, const std::string& path) {
  std::unique_ptr<host::TextStream> stream = files.OpenExactForReading(path);
  if (!stream) return std::nullopt;
  std::vector<std::string> lines;
  for (std::string line; stream->GetLine(line);) lines.push_back(line);
  if (stream->ReadFailed()) return std::nullopt;
  return lines;
}

std::optional<bool> ProvesOriginalOf(host::FileSystem& files, const std::string& original,
                                     const std::string& converted, const ConversionTable& table,
                                     const WrapperText& wrapper, const Options& options) {
  std::optional<std::vector<std::string>> before = ReadPassLines(files, original);
  std::optional<std::vector<std::string>> after = ReadPassLines(files, converted);
  if (!before || !after) return std::nullopt;
  std::optional<long> wraps = ProvenWraps(*before, *after, table, wrapper, options);
  return wraps && *wraps > 0;
}
