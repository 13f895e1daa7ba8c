#include "rewrite/wrapshape.h"

#include <algorithm>

#include "common/report.h"
#include "rewrite/wrapcheck.h"

namespace {

constexpr int kDateMacro = 0;
constexpr int kTimeMacro = 1;
constexpr int kDosNameMacro = 3;

// Any one byte that Condense keeps and that opens or closes no comment.
constexpr char kStandIn = 'x';

using Bound = std::array<std::optional<std::string_view>, 4>;

// Whether `pieces` from `p` on spell `text` from `at` to its end, each free
// macro one text of at least one byte throughout; `bound` holds what each
// stands for, kept where the answer is true.
bool MatchFrom(const auto& pieces, std::size_t p, std::string_view text, std::size_t at, Bound& bound) {
  if (p == pieces.size()) return at == text.size();
  const auto& piece = pieces[p];
  if (piece.macro < 0) {
    return text.substr(at, piece.text.size()) == piece.text && MatchFrom(pieces, p + 1, text, at + piece.text.size(), bound);
  }
  std::optional<std::string_view>& value = bound[static_cast<std::size_t>(piece.macro)];
  if (value) return text.substr(at, value->size()) == *value && MatchFrom(pieces, p + 1, text, at + value->size(), bound);
  // Where text follows, the value can only end where that text begins.
  const std::string* next = p + 1 < pieces.size() && pieces[p + 1].macro < 0 ? &pieces[p + 1].text : nullptr;
  for (std::size_t end = at + 1; end <= text.size(); ++end) {
    if (next != nullptr && text.compare(end, next->size(), *next) != 0) continue;
    value = text.substr(at, end - at);
    if (MatchFrom(pieces, p + 1, text, end, bound)) return true;
  }
  value.reset();
  return false;
}

std::optional<std::string>& FoundFor(ShapeFound& found, int macro) {
  if (macro == kDateMacro) return found.date;
  if (macro == kTimeMacro) return found.time;
  return found.DOSName;
}

}  // namespace

std::string_view WithoutLineEnd(std::string_view line) {
  if (!line.empty() && line.back() == '\n') line.remove_suffix(1);
  if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
  return line;
}

LineShape::LineShape(const WrapperText& wrapper, std::size_t slot, const std::string& unixname, FreeClock clock,
                     bool ignorecase, LineEnds ends)
    : ignorecase_(ignorecase), ends_(ends) {
  std::vector<TextSpan> clockfields, dosnames;
  line_ = wrapper.ExpandWrapperLine(slot, Convert{unixname, std::string(1, kStandIn)}, &clockfields, &dosnames);
  if (ends_ == LineEnds::kAside) line_.resize(WithoutLineEnd(line_).size());
  for (TextSpan span : dosnames) holes_.push_back(Hole{span, kDosNameMacro});
  if (clock == FreeClock::kYes) {
    for (TextSpan span : clockfields) {
      bool date = line_.compare(span.offset, span.length, wrapper.currentdate) == 0;
      holes_.push_back(Hole{span, date ? kDateMacro : kTimeMacro});
    }
  }
  std::sort(holes_.begin(), holes_.end(), [](const Hole& a, const Hole& b) { return a.span.offset < b.span.offset; });

  // The line with each free place one stand-in byte, condensed: the bytes
  // that stay become text, the stand-ins that stay free places.
  std::string marked;
  std::vector<std::size_t> standins;
  std::size_t from = 0;
  for (const Hole& hole : holes_) {
    marked.append(line_, from, hole.span.offset - from);
    standins.push_back(marked.size());
    marked.push_back(kStandIn);
    from = hole.span.offset + hole.span.length;
  }
  marked.append(line_, from);
  std::string text;
  auto end_text = [&] {
    if (text.empty()) return;
    pieces_.push_back(Piece{ignorecase_ ? UpperCase(text) : text, -1});
    text.clear();
  };
  std::size_t h = 0;
  std::size_t at = 0;
  for (int kept; (kept = NextKept(marked, at)) >= 0;) {
    std::size_t source = at - 1;
    while (h < standins.size() && standins[h] < source) ++h;  // dropped with a comment
    if (h < standins.size() && standins[h] == source) {
      end_text();
      pieces_.push_back(Piece{{}, holes_[h].macro});
      ++h;
    } else {
      text.push_back(static_cast<char>(kept));
    }
  }
  end_text();
}

bool LineShape::Matches(std::string_view input, ShapeFound& found) const {
  std::string condensed(ends_ == LineEnds::kAside ? WithoutLineEnd(input) : input);
  Condense(condensed);
  std::string compared = ignorecase_ ? UpperCase(condensed) : condensed;
  // What `found` holds, as compared.
  Values known;
  Bound bound;
  for (int macro : {kDateMacro, kTimeMacro, kDosNameMacro}) {
    std::size_t m = static_cast<std::size_t>(macro);
    const std::optional<std::string>& value = FoundFor(found, macro);
    if (!value) continue;
    known[m] = ignorecase_ ? UpperCase(*value) : *value;
    bound[m] = *known[m];
  }
  if (!MatchFrom(pieces_, 0, compared, 0, bound)) return false;
  // Each value as the input spells it, where upper-casing kept the places.
  const std::string& spelled = compared.size() == condensed.size() ? condensed : compared;
  Values values;
  for (std::size_t m = 0; m < bound.size(); ++m) {
    if (!bound[m]) continue;
    values[m] = known[m] ? *FoundFor(found, static_cast<int>(m))
                         : spelled.substr(static_cast<std::size_t>(bound[m]->data() - compared.data()), bound[m]->size());
  }
  // The values written into the line must give the input again: a value
  // could open or close a comment that the stand-in did not.
  std::string filled = Filled(values);
  Condense(filled);
  if ((ignorecase_ ? UpperCase(filled) : filled) != compared) return false;
  for (int macro : {kDateMacro, kTimeMacro, kDosNameMacro}) {
    std::optional<std::string>& value = FoundFor(found, macro);
    if (!value) value = values[static_cast<std::size_t>(macro)];
  }
  return true;
}

std::string LineShape::Filled(const Values& values) const {
  std::string filled;
  std::size_t from = 0;
  for (const Hole& hole : holes_) {
    const std::optional<std::string>& value = values[static_cast<std::size_t>(hole.macro)];
    if (!value) continue;
    filled.append(line_, from, hole.span.offset - from);
    filled += *value;
    from = hole.span.offset + hole.span.length;
  }
  filled.append(line_, from);
  return filled;
}

std::vector<LineShape> WrapperShapes(const WrapperText& wrapper, const std::string& unixname, FreeClock clock,
                                     bool ignorecase, LineEnds ends) {
  std::vector<LineShape> shapes;
  for (std::size_t slot = 0; slot < wrapper.lines.size(); ++slot) {
    shapes.emplace_back(wrapper, slot, unixname, clock, ignorecase, ends);
  }
  return shapes;
}
