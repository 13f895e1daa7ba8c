// Replacing an earlier run's wrap for a DOS header the table no longer
// gives: its lines above the include, already written as they were read,
// are taken back from the output; its lines below, read on and checked,
// are passed over; the wrap for the table's DOS header takes their place.
#include <string>
#include <utility>

#include "common/console.h"
#include "common/report.h"
#include "host/textstream.h"
#include "rewrite/directive.h"
#include "rewrite/infile.h"
#include "rewrite/keptlines.h"
#include "rewrite/wrapshape.h"

namespace {

// The bytes a line as read takes in the work file: a carriage return
// before its newline.
std::size_t WrittenSize(std::string_view line) {
  return line.size() + (!line.empty() && line.back() == '\n' ? 1 : 0);
}

}  // namespace

Status FilePass::StartRewrap(const Convert& entry, const std::optional<std::string>& dosname, std::string_view line,
                             long line_number, std::size_t offset) {
  EarlierWrap wrap{std::string(line), line_number, offset, &entry, dosname, 0, 0,
                   LinesBelowWrap(wrapper_, entry.UnixName, dosname, options_.IgnoreCase != 0)};
  // The include line is not in the ring yet: its newest lines are the wrap's above it.
  for (int back = 0; back < wrapper_.UnixNameLine; ++back) {
    wrap.above_text += ring.Line(back).size();
    wrap.above_bytes += WrittenSize(ring.Line(back));
  }
  rewrap_.emplace(std::move(wrap));
  if (rewrap_->below.All()) return EndOfWrap(nullptr);
  return {};
}

Status FilePass::ReadBelowWrap(std::string_view line, long line_number, KeptLines* kept) {
  switch (rewrap_->below.Take(line)) {
    case LinesBelowWrap::Step::kMore:
      return {};
    case LinesBelowWrap::Step::kAll:
      return EndOfWrap(kept);
    case LinesBelowWrap::Step::kNotThere:
      break;
  }
  return LeaveEarlierWrap(line, line_number, kept);
}

Status FilePass::EndOfWrap(KeptLines* kept) {
  const EarlierWrap& wrap = *rewrap_;
  std::optional<std::string> dosname = wrap.dosname ? wrap.dosname : wrap.below.DosName();
  const std::string& table = wrap.entry->DOSName;
  bool same = !dosname || (options_.IgnoreCase ? UpperCase(*dosname) == UpperCase(table) : *dosname == table);
  // A wrap for the table's DOS header, told by its lines below.
  if (same) return LeaveEarlierWrap(std::nullopt, 0, kept);
  EarlierWrap taken = std::move(*rewrap_);
  rewrap_.reset();
  return ReplaceEarlierWrap(std::move(taken), *dosname, kept);
}

Status FilePass::ReplaceEarlierWrap(EarlierWrap wrap, const std::string& dosname, KeptLines* kept) {
  // What the output holds is before what is taken back.
  if (kept != nullptr) kept->Copy();
  if (Status taken = TakeBackOutput(wrap.above_text, wrap.above_bytes); !taken) return taken;
  if (Status opened = Meet(OutputEvent::kReplacement, wrap.line_number - wrapper_.UnixNameLine); !opened) return opened;
  report_.Pwarn("Line %ld was wrapped previously for %s: the wrap now gives %s\n", wrap.line_number, dosname.c_str(),
                wrap.entry->DOSName.c_str());
  if (Status written = WriteWrapperText(*wrap.entry); !written) return written;
  PrintIncludeLine(report_.console(), wrap.line_number, wrap.line, "\n");
  if (!IsWrapperLine(wrap, dosname)) {
    if (Status written = GrabRemainingComments(wrap.line, wrap.offset); !written) return written;
  }
  ++result.changesmade;
  asread_ = 0;
  // The wrap's own #endif closes what its #if opened.
  for (const std::string& below : wrap.below.Taken()) {
    FollowLine(below);
    ring.AddHistoryLine(below);
  }
  return {};
}

Status FilePass::LeaveEarlierWrap(std::optional<std::string_view> line, long line_number, KeptLines* kept) {
  EarlierWrap wrap = std::move(*rewrap_);
  rewrap_.reset();
  if (kept != nullptr) kept->Copy();
  Status left = wrap.dosname ? LeaveWrapForAnother(wrap.line, wrap.line_number, *wrap.dosname, *wrap.entry)
                             : LeaveWrapped(wrap.line, wrap.line_number);
  if (!left) return left;
  ++asread_;
  // The lines read on are handled as they come, each in its turn.
  long number = wrap.line_number;
  for (const std::string& below : wrap.below.Taken()) {
    if (Status passed = PassLine(below, ++number, nullptr); !passed) return passed;
  }
  if (line) return PassLine(*line, line_number, nullptr);
  return {};
}

Status FilePass::LeaveWrapForAnother(std::string_view line, long line_number, const std::string& dosname,
                                     const Convert& entry) {
  report_.Pwarn("Line %ld appears to have been wrapped previously for %s, where the table now gives %s: left as it is\n",
                line_number, dosname.c_str(), entry.DOSName.c_str());
  if (Status written = WriteOutputLine(line); !written) return written;
  PrintIncludeLine(report_.console(), line_number, line, "");
  return {};
}

Status FilePass::LeaveWrapped(std::string_view line, long line_number) {
  report_.Pwarn("Line %ld appears to have been wrapped previously\n", line_number);
  if (Status written = WriteOutputLine(line); !written) return written;
  PrintIncludeLine(report_.console(), line_number, line, "");
  return {};
}

Status FilePass::EndOfLines(KeptLines* kept) {
  // A wrap's lines cut short by the end of the file: it is left, and a wrap
  // met among the lines read on may be cut short in turn.
  while (rewrap_) {
    if (Status left = LeaveEarlierWrap(std::nullopt, 0, kept); !left) return left;
  }
  return {};
}

void FilePass::FollowLine(std::string_view line) {
  bool commented = comments_.InComment();
  std::size_t word = IncludeWordOrCount(line, commented, ifcount);
  if (word == std::string_view::npos) {
    comments_.Scan(line);
  } else {
    ScanIncludeLine(line, word, commented);
  }
}

Status FilePass::TakeBackOutput(std::size_t text, std::size_t bytes) {
  if (outfile) {
    // Kept in the stream's buffer (KeepBack) unless a write failed.
    if (!outfile->TakeBack(bytes)) return OutOfDiskSpace();
    return {};
  }
  if (found_.Comparing()) found_.TakeBack(bytes);
  if (HoldingBack()) held_.TakeBack(text);
  return {};
}

bool FilePass::IsWrapperLine(const EarlierWrap& wrap, const std::string& dosname) const {
  std::size_t slot = static_cast<std::size_t>(wrapper_.UnixNameLine);
  std::string written = wrapper_.ExpandWrapperLine(slot, Convert{wrap.entry->UnixName, dosname});
  return WithoutLineEnd(written) == WithoutLineEnd(wrap.line);
}
