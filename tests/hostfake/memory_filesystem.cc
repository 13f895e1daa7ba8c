/*
 * Keeps each path as one entry in a sorted map from exact path to a shared node, so hard links
 * share a node and a symbolic link is a node holding a target looked up from the link's directory.
 * A counter numbers each new node for its identity, and one clock stamps each node made and each
 * write, so a state read earlier stops matching after such a change. Streams hold the node rather
 * than the path, so later renames or removals leave an open stream on its bytes. Paths marked
 * failing make writes, removals and installs refuse, and a listing taken under the lock lets
 * MayExist deny names not seen then, until something resets it.
 */
#include "hostfake/memory_filesystem.h"

#include <algorithm>

#include "host/textstream.h"
#include "host/wildcard.h"

namespace hostfake {

namespace {

// The text up to and including the last '/' or '\': "sub/x.c" gives "sub/", "x.c" gives "". This
// is the form ListFiles and ListUnderLock compare with the directory as passed.
std::string DirectoryOf(const std::string& path) {
  std::size_t sep = path.find_last_of("/\\");
  return sep == std::string::npos ? std::string() : path.substr(0, sep + 1);
}

}  // namespace

// An open file's bytes: read at any offset, written at the end, each write
// a change of the file.
class MemoryFileSystem::NodeBytes final : public host::FileBytes {
 public:
  NodeBytes(NodePtr node, long long& clock) : node_(std::move(node)), clock_(clock) {}

  // Reads the node's bytes as they are now, so writes through another stream on the same node are
  // seen. With 5 bytes, offset 3 and size 10, it copies 2.
  long ReadAt(char* buffer, std::size_t size, long long offset) override {
    const std::string& bytes = node_->bytes;
    if (offset < 0) return -1;
    if (static_cast<std::size_t>(offset) >= bytes.size()) return 0;
    std::size_t count = std::min(size, bytes.size() - static_cast<std::size_t>(offset));
    std::copy_n(bytes.data() + offset, count, buffer);
    return static_cast<long>(count);
  }
  // Appends whatever offsets were read, and takes the next clock value so the file's state no
  // longer equals one taken before.
  long Write(const char* data, std::size_t size) override {
    node_->bytes.append(data, size);
    node_->changed = ++clock_;
    return static_cast<long>(size);
  }
  std::optional<host::FileState> State() override { return StateOf(*node_); }

 private:
  NodePtr node_;
  // The file system's clock, held by reference: a stream must not outlive its MemoryFileSystem.
  long long& clock_;
};

host::FileState MemoryFileSystem::StateOf(const Node& node) {
  host::FileState state;
  // The device part is always 1, so identities differ only by node number, which hard links share.
  state.identity = host::FileIdentity{1, node.number};
  state.size = static_cast<long long>(node.kind == host::EntryKind::kSymbolicLink ? node.target.size()
                                                                                  : node.bytes.size());
  state.changed = node.changed;
  return state;
}

std::unique_ptr<host::TextStream> MemoryFileSystem::StreamOver(const NodePtr& node) {
  // Only a regular file opens; a directory, link or missing node gives null.
  if (!node || node->kind != host::EntryKind::kRegular) return nullptr;
  return host::TextStream::Over(std::make_shared<NodeBytes>(node, clock_));
}

// Find does not follow links, so a link at `path` opens nothing.
std::unique_ptr<host::TextStream> MemoryFileSystem::OpenListedForReading(const std::string& path) {
  return StreamOver(Find(path));
}

// Exact and plain reading both go through links to a regular file; the two are not told apart
// here.
std::unique_ptr<host::TextStream> MemoryFileSystem::OpenExactForReading(const std::string& path) {
  return StreamOver(Followed(path));
}

std::unique_ptr<host::TextStream> MemoryFileSystem::OpenForReading(const std::string& path) {
  return StreamOver(Followed(path));
}

std::unique_ptr<host::TextStream> MemoryFileSystem::OpenForWriting(const std::string& path, bool replace_existing,
                                                                   const host::TextStream*,
                                                                   const host::FileState* /*former*/) {
  if (NodePtr there = Find(path)) {
    // As the host, and MakeExclusive: something there, which the caller
    // asks about again, ends what the listing is taken to show.
    if (!replace_existing) {
      listed_.reset();
      return nullptr;
    }
    // A directory at `path` is never replaced.
    if (there->kind != host::EntryKind::kRegular && there->kind != host::EntryKind::kSymbolicLink) return nullptr;
  }
  // Checked after the test for an existing entry, so a failing path with nothing there still gives
  // null.
  if (Fails(path) || NameTooLong(path)) return nullptr;
  // A fresh node: an open stream or a hard link keeps the former file and its bytes.
  AddFile(path, "");
  return StreamOver(entries_[path]);
}

// For "dir/a.c" the folder is "dir/"; a bare name checks "", so FailAt("") blocks work files
// beside it.
bool MemoryFileSystem::MayCreateBeside(const std::string& path) { return !Fails(DirectoryOf(path)); }

bool MemoryFileSystem::NameTooLong(const std::string& path) {
  // Only the last name counts: "dir/" plus 255 bytes passes, plus 256 does not.
  return path.size() - DirectoryOf(path).size() > kLongestName;
}

MemoryFileSystem::NodePtr MemoryFileSystem::Make(host::EntryKind kind, const std::string& bytes,
                                                 const std::string& target) {
  // Both counters advance, so a node made at a path that once held another still differs in
  // identity and in change time.
  return std::make_shared<Node>(Node{kind, bytes, target, ++numbers_, ++clock_});
}

MemoryFileSystem::NodePtr MemoryFileSystem::Find(const std::string& path) const {
  auto found = entries_.find(path);
  return found == entries_.end() ? nullptr : found->second;
}

MemoryFileSystem::NodePtr MemoryFileSystem::Followed(const std::string& path) const {
  // As far as a host follows links; a loop leads nowhere.
  std::string at = path;
  NodePtr node = Find(at);
  // Each target is joined to the directory of the path just reached, so link "sub/l" to "x.c"
  // looks up "sub/x.c". A loop such as a->b->a stops after 40 hops on a link, which the test below
  // turns into null.
  for (int hops = 0; node && node->kind == host::EntryKind::kSymbolicLink && hops < 40; ++hops) {
    at = DirectoryOf(at) + node->target;
    node = Find(at);
  }
  return node && node->kind == host::EntryKind::kRegular ? node : nullptr;
}

void MemoryFileSystem::AddFile(const std::string& path, const std::string& text) {
  entries_[path] = Make(host::EntryKind::kRegular, text, "");
}

void MemoryFileSystem::WriteFile(const std::string& path, const std::string& text) {
  NodePtr node = Find(path);
  // A directory or link there is replaced by a new file, not written through.
  if (!node || node->kind != host::EntryKind::kRegular) return AddFile(path, text);
  // The same node, so every hard link and open stream sees the new text.
  node->bytes = text;
  node->changed = ++clock_;
}

void MemoryFileSystem::AddDirectory(const std::string& path) {
  entries_[path] = Make(host::EntryKind::kDirectory, "", "");
}

void MemoryFileSystem::AddHardLink(const std::string& existing, const std::string& path) {
  // std::map::at throws std::out_of_range when `existing` has no entry.
  entries_[path] = entries_.at(existing);
}

void MemoryFileSystem::AddSymbolicLink(const std::string& target, const std::string& path) {
  entries_[path] = Make(host::EntryKind::kSymbolicLink, "", target);
}

// Only this name goes; other names and open streams keep the node.
void MemoryFileSystem::Remove(const std::string& path) { entries_.erase(path); }

std::optional<std::string> MemoryFileSystem::Text(const std::string& path) const {
  NodePtr node = Find(path);
  if (!node || node->kind != host::EntryKind::kRegular) return std::nullopt;
  return node->bytes;
}

std::optional<std::string> MemoryFileSystem::TextThrough(const std::string& path) const {
  NodePtr node = Followed(path);
  if (!node) return std::nullopt;
  return node->bytes;
}

std::vector<std::string> MemoryFileSystem::Entries() const {
  std::vector<std::string> entries;
  for (const auto& [path, node] : entries_) {
    switch (node->kind) {
      case host::EntryKind::kRegular:
        entries.push_back(path + "=" + node->bytes);
        break;
      case host::EntryKind::kSymbolicLink:
        entries.push_back(path + "->" + node->target);
        break;
      default:
        entries.push_back(path + "/");
    }
  }
  return entries;
}

std::vector<std::string> MemoryFileSystem::ListFiles(const std::string& directory) {
  std::vector<std::string> names;
  for (const auto& [path, node] : entries_) {
    if (DirectoryOf(path) != directory) continue;
    std::string name = path.substr(directory.size());
    // A link to an ordinary file is listed as one; hidden names are not.
    if (name[0] != '.' && Followed(path)) names.push_back(name);
  }
  // Sorted with the host's search order, so both file systems list alike: "a.c", "B.c", "c.C".
  std::sort(names.begin(), names.end(), host::SearchOrderLess);
  return names;
}

host::EntryKind MemoryFileSystem::ExactEntryKind(const std::string& path) {
  NodePtr node = Find(path);
  return node ? node->kind : host::EntryKind::kNone;
}

std::optional<host::FileState> MemoryFileSystem::ExactFileState(const std::string& path) {
  NodePtr node = Find(path);
  if (!node) return std::nullopt;
  return StateOf(*node);
}

std::optional<host::FileIdentity> MemoryFileSystem::LinkedFileIdentity(const std::string& path) {
  NodePtr node = Followed(path);
  if (!node) return std::nullopt;
  return host::FileIdentity{1, node->number};
}

// Any earlier listing is dropped first, so at most one directory is tracked; where it folds, none
// is, and MayExist says yes to all.
void MemoryFileSystem::ListUnderLock(const std::string& directory, bool folds) {
  listed_.reset();
  if (folds) return;
  listed_directory_ = directory;
  listed_.emplace();
  for (const auto& [path, node] : entries_) {
    if (DirectoryOf(path) == directory) listed_->insert(path);
  }
}

bool MemoryFileSystem::MakeExclusive(const std::string& path, const std::string& text) {
  if (Find(path)) {
    listed_.reset();
    return false;
  }
  AddFile(path, text);
  return true;
}

bool MemoryFileSystem::MayExist(const std::string& path) {
  // With "" listed as {"a.c"}, "b.c" may not exist but "sub/b.c" may.
  return !listed_ || DirectoryOf(path) != listed_directory_ || listed_->count(path) != 0;
}

bool MemoryFileSystem::SameFileExact(const std::string& a, const std::string& b) {
  NodePtr first = Find(a);
  // False when `a` is missing, even if `b` is missing too.
  return first && first == Find(b);
}

// Listed at `path` means never through a link; the open stream holds the
// same bytes.
bool MemoryFileSystem::SameBytes(const std::string& path, const host::TextStream*, const std::string& other) {
  NodePtr input = Find(path);
  NodePtr kept = Followed(other);
  // The stream argument is not read. A link at `other` compares its target's bytes; a link at
  // `path` never matches.
  return input && input->kind == host::EntryKind::kRegular && kept && input->bytes == kept->bytes;
}

int MemoryFileSystem::RemoveExact(const std::string& path) {
  host::EntryKind kind = ExactEntryKind(path);
  // Only a file or link goes, and not at a failing path; otherwise -1 with nothing changed.
  if ((kind != host::EntryKind::kRegular && kind != host::EntryKind::kSymbolicLink) || Fails(path)) return -1;
  entries_.erase(path);
  return 0;
}

host::InstallOutcome MemoryFileSystem::InstallWithBackup(
    const std::string& input, const std::string& work, const std::string& backup, const host::FileState& read,
    const std::function<bool(const std::optional<host::FileState>& found)>& may_replace_backup,
    std::optional<host::FileState>* made) {
  // A write since `read`, or another file or none at the name, gives kChanged before anything
  // moves.
  if (ExactFileState(input) != read) return host::InstallOutcome::kChanged;
  host::EntryKind kind = ExactEntryKind(backup);
  // As the host: an entry the listing did not hold came since.
  if (kind != host::EntryKind::kNone && !MayExist(backup)) listed_.reset();
  // A second name of the input at the backup path: the work file only takes
  // the input's name, as the Linux host does, which hands its state back.
  if (kind == host::EntryKind::kRegular && SameFileExact(input, backup)) {
    if (made != nullptr) *made = ExactFileState(backup);
    // ReplaceInput checks the state again, which still matches here.
    return ReplaceInput(input, work, read);
  }
  if (kind != host::EntryKind::kNone) {
    // The caller is asked about any entry at the backup path, a directory too, with its exact
    // state; a directory then gives kNoBackup.
    if (!may_replace_backup(ExactFileState(backup))) return host::InstallOutcome::kBackupKept;
    if (kind != host::EntryKind::kRegular && kind != host::EntryKind::kSymbolicLink) {
      return host::InstallOutcome::kNoBackup;
    }
  }
  // Every check comes before the first move, so a refusal leaves each entry as it was.
  if (ExactEntryKind(input) != host::EntryKind::kRegular || Fails(backup)) return host::InstallOutcome::kNoBackup;
  if (ExactEntryKind(work) != host::EntryKind::kRegular || Fails(input) || Fails(work)) {
    return host::InstallOutcome::kNotReplaced;
  }
  // The backup must take the input's node before the input's name is given the work file's, or the
  // old file would be lost; the backup keeps the input's identity.
  entries_[backup] = entries_[input];
  entries_[input] = entries_[work];
  entries_.erase(work);
  // As the Linux host: the state of a new backup is handed back, that of one
  // that replaced an older backup is not.
  if (made != nullptr && kind == host::EntryKind::kNone) *made = ExactFileState(backup);
  return host::InstallOutcome::kInstalled;
}

host::InstallOutcome MemoryFileSystem::ReplaceInput(const std::string& input, const std::string& work,
                                                    const host::FileState& read) {
  if (ExactFileState(input) != read) return host::InstallOutcome::kChanged;
  if (ExactEntryKind(work) != host::EntryKind::kRegular || Fails(input) || Fails(work)) {
    return host::InstallOutcome::kNotReplaced;
  }
  // The input's name now holds the work file's node and identity; the former node lives on only in
  // hard links or open streams.
  entries_[input] = entries_[work];
  entries_.erase(work);
  return host::InstallOutcome::kInstalled;
}

}  // namespace hostfake
