// The run's paths held as keys (host::PathKey) at a few dozen bytes each:
// a run over a folder of 100,000 files keeps one for every file listed and
// one for every backup made, where a hashed node of strings took some
// 70 to 100 bytes each.
#pragma once

#include <cstdint>
#include <deque>
#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The keys of the run's files, all given before the first is asked (a key
// given later is found too, at the cost of sorting again): their text in
// one block, found by a hash sorted once and the text compared.
class KeySet {
 public:
  KeySet() = default;
  KeySet(std::initializer_list<std::string> keys);
  // Room for `count` keys of `bytes` bytes in all, so that the set is made
  // without copying it as it grows.
  void reserve(std::size_t count, std::size_t bytes);
  void insert(const std::string& key);
  // 1 where `key` was given, else 0.
  std::size_t count(const std::string& key) const;

 private:
  struct Entry {
    std::uint64_t hash;
    std::uint32_t at;
    std::uint32_t size;
    bool operator<(const Entry& other) const { return hash < other.hash; }
  };
  std::string text_;
  mutable std::vector<Entry> entries_;
  mutable bool sorted_ = true;
};

// The backups a run made, each by its key and, where known, by what it is
// (a volume and a file number), with the file it was made from as the
// report shows it. A key or identity noted again takes the later file.
class BackupsMade {
 public:
  struct Identity {
    std::uint64_t volume;
    std::uint64_t file;
  };
  void Note(const std::string& key, const std::string& from, std::optional<Identity> identity);
  // The file the backup at `key`, or the backup that is `identity`, was made
  // from; nothing where this run made none. An identity of file number 0
  // is none.
  std::optional<std::string> FromAt(const std::string& key) const;
  std::optional<std::string> FromIdentity(Identity identity) const;

 private:
  struct Made {
    std::uint32_t key_at, key_size;
    std::uint32_t from_at, from_size;
    Identity identity;  // file 0: none (no file system numbers a file 0)
  };
  // The text of the keys and names, in blocks that never move, so that the
  // whole is never copied as it grows.
  static constexpr std::size_t kBlock = 1 << 16;
  std::uint32_t AddText(std::string_view text);
  std::string_view Text(std::uint32_t at, std::uint32_t size) const;
  // Open addressing: each slot the index of a Made plus one, 0 where free;
  // never fuller than half. The slot of `key` or `identity`, or the free
  // slot where it would go.
  std::size_t KeySlot(std::string_view key) const;
  std::size_t IdentitySlot(Identity identity) const;
  void Grow();

  std::vector<std::unique_ptr<char[]>> blocks_;
  std::size_t used_ = kBlock;  // of the last block
  std::vector<std::string> long_texts_;  // any longer than a block
  std::deque<Made> made_;
  std::vector<std::uint32_t> by_key_;
  std::vector<std::uint32_t> by_identity_;
};
