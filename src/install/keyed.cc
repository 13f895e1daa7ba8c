/*
 * Two compact lookup structures for path keys. KeySet keeps every key's text in one string with a
 * hash, offset and size entry per key, sorts the entries by hash at the first query after an
 * insert, and confirms a hash match by comparing the text. BackupsMade keeps its texts in fixed
 * blocks and indexes each record in made_ twice, by key and by identity, in open-addressed tables
 * that Note grows and FromAt and FromIdentity probe.
 */
#include "install/keyed.h"

#include <algorithm>
#include <cstring>
#include <functional>

namespace {

std::uint64_t HashOf(std::string_view text) { return std::hash<std::string_view>()(text); }

// Mixes the volume and file numbers by multiplying, xoring and shifting, so that nearby file
// numbers spread over the slots taken from the low bits.
std::uint64_t HashOf(BackupsMade::Identity identity) {
  std::uint64_t mixed = identity.volume * 0x9E3779B97F4A7C15ULL ^ identity.file;
  mixed ^= mixed >> 31;
  return mixed * 0xBF58476D1CE4E5B9ULL ^ (mixed >> 29);
}

// The first Grow makes tables of this size and each later Grow doubles them, so the size stays a
// power of two and size minus one works as a mask.
constexpr std::size_t kFirstSlots = 64;

}  // namespace

KeySet::KeySet(std::initializer_list<std::string> keys) {
  for (const std::string& key : keys) insert(key);
}

void KeySet::reserve(std::size_t count, std::size_t bytes) {
  entries_.reserve(count);
  text_.reserve(bytes);
}

void KeySet::insert(const std::string& key) {
  entries_.push_back(Entry{HashOf(key), static_cast<std::uint32_t>(text_.size()), static_cast<std::uint32_t>(key.size())});
  text_ += key;
  sorted_ = false;
}

std::size_t KeySet::count(const std::string& key) const {
  // Any number of inserts costs one sort, done here at the next query.
  if (!sorted_) {
    std::sort(entries_.begin(), entries_.end());
    sorted_ = true;
  }
  auto [first, last] = std::equal_range(entries_.begin(), entries_.end(), Entry{HashOf(key), 0, 0});
  // Different keys can share a hash, so each entry with an equal hash is checked by its text.
  for (auto entry = first; entry != last; ++entry) {
    if (std::string_view(text_).substr(entry->at, entry->size) == key) return 1;
  }
  return 0;
}

std::uint32_t BackupsMade::AddText(std::string_view text) {
  if (text.size() > kBlock) {
    // Marked by the top bit: an index into the long texts.
    long_texts_.emplace_back(text);
    return static_cast<std::uint32_t>(0x80000000u | (long_texts_.size() - 1));
  }
  // used_ starts at kBlock, so the first short text allocates a block. A text that does not fit
  // starts a new block and leaves the old tail unused. For example, block 1 with used_ 10 gives
  // offset 65546, which Text splits back into block 1, position 10.
  if (used_ + text.size() > kBlock) {
    blocks_.push_back(std::make_unique<char[]>(kBlock));
    used_ = 0;
  }
  std::memcpy(blocks_.back().get() + used_, text.data(), text.size());
  std::size_t at = (blocks_.size() - 1) * kBlock + used_;
  used_ += text.size();
  return static_cast<std::uint32_t>(at);
}

std::string_view BackupsMade::Text(std::uint32_t at, std::uint32_t size) const {
  if ((at & 0x80000000u) != 0) return long_texts_[at & 0x7FFFFFFFu];
  return std::string_view(blocks_[at / kBlock].get() + at % kBlock, size);
}

std::size_t BackupsMade::KeySlot(std::string_view key) const {
  std::size_t mask = by_key_.size() - 1;
  // Linear probing ends because the table is at most half full, so a free slot is always reached.
  for (std::size_t slot = HashOf(key) & mask;; slot = (slot + 1) & mask) {
    std::uint32_t index = by_key_[slot];
    if (index == 0) return slot;
    const Made& made = made_[index - 1];
    if (Text(made.key_at, made.key_size) == key) return slot;
  }
}

std::size_t BackupsMade::IdentitySlot(Identity identity) const {
  std::size_t mask = by_identity_.size() - 1;
  for (std::size_t slot = HashOf(identity) & mask;; slot = (slot + 1) & mask) {
    std::uint32_t index = by_identity_[slot];
    if (index == 0) return slot;
    const Identity& other = made_[index - 1].identity;
    if (other.volume == identity.volume && other.file == identity.file) return slot;
  }
}

void BackupsMade::Grow() {
  std::size_t slots = std::max(kFirstSlots, by_key_.size() * 2);
  by_key_.assign(slots, 0);
  by_identity_.assign(slots, 0);
  // In the order noted: a key or identity noted again ends with the later.
  for (std::size_t i = 0; i < made_.size(); ++i) {
    const Made& made = made_[i];
    by_key_[KeySlot(Text(made.key_at, made.key_size))] = static_cast<std::uint32_t>(i + 1);
    if (made.identity.file != 0) by_identity_[IdentitySlot(made.identity)] = static_cast<std::uint32_t>(i + 1);
  }
}

void BackupsMade::Note(const std::string& key, const std::string& from, std::optional<Identity> identity) {
  // Grows before the table passes half full: the first Note makes 64 slots, and the 33rd makes
  // 128, since 33 times 2 is more than 64.
  if ((made_.size() + 1) * 2 > by_key_.size()) Grow();
  Identity known = identity.value_or(Identity{0, 0});
  made_.push_back(Made{AddText(key), static_cast<std::uint32_t>(key.size()), AddText(from),
                       static_cast<std::uint32_t>(from.size()), known});
  auto index = static_cast<std::uint32_t>(made_.size());
  by_key_[KeySlot(key)] = index;
  // A record with file number 0 stays in made_ but is never indexed by identity.
  if (known.file != 0) by_identity_[IdentitySlot(known)] = index;
}

std::optional<std::string> BackupsMade::FromAt(const std::string& key) const {
  // The tables stay empty until the first Note, and KeySlot's mask needs at least one slot.
  if (by_key_.empty()) return std::nullopt;
  std::uint32_t index = by_key_[KeySlot(key)];
  if (index == 0) return std::nullopt;
  const Made& made = made_[index - 1];
  return std::string(Text(made.from_at, made.from_size));
}

std::optional<std::string> BackupsMade::FromIdentity(Identity identity) const {
  if (by_identity_.empty() || identity.file == 0) return std::nullopt;
  std::uint32_t index = by_identity_[IdentitySlot(identity)];
  if (index == 0) return std::nullopt;
  const Made& made = made_[index - 1];
  return std::string(Text(made.from_at, made.from_size));
}
