// A folder for the cases of a table that run on a file system in memory and
// on the host's in a temporary folder alike: its entries written and read
// back as the cases write them, and the file system handed to the code
// tested (the installation's table, the whole conversion's).
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "host/context.h"
#include "host/filesystem.h"
#include "host/folder.h"
#include "host/folderlock.h"
#include "host/links.h"
#include "host/textstream.h"
#include "hostfake/memory_filesystem.h"
#include "support/scratch.h"

namespace hostfake {

namespace fs = std::filesystem;

// An entry of a folder as the cases write it:
//   "NAME=TEXT"     a file holding TEXT (written into the file there, if any)
//   "NAME:=TEXT"    a new file holding TEXT in place of whatever is at NAME
//   "NAME?=TEXT"    a file holding TEXT that the wrap test cannot read
//   "NAME->TARGET"  a symbolic link
//   "NAME==OTHER"   a second name of the file OTHER
//   "NAME/"         a directory
//   "-NAME"         nothing: the entry at NAME is taken away
struct Change {
  enum Kind { kWrite, kNewFile, kUnreadable, kLink, kHardLink, kDirectory, kRemove } kind;
  std::string path;
  std::string value;
};

inline Change Parse(const std::string& entry) {
  if (entry[0] == '-') return {Change::kRemove, entry.substr(1), ""};
  if (entry.back() == '/') return {Change::kDirectory, entry.substr(0, entry.size() - 1), ""};
  for (auto [mark, kind] : {std::pair{":=", Change::kNewFile}, std::pair{"?=", Change::kUnreadable},
                            std::pair{"==", Change::kHardLink}, std::pair{"->", Change::kLink},
                            std::pair{"=", Change::kWrite}}) {
    std::size_t at = entry.find(mark);
    if (at != std::string::npos) return {kind, entry.substr(0, at), entry.substr(at + std::string(mark).size())};
  }
  ADD_FAILURE() << "not an entry: " << entry;
  return {Change::kRemove, entry, ""};
}

// A folder the installation works in, and the file system it is handed.
class World {
 public:
  virtual ~World() = default;
  virtual void Apply(const Change& change) = 0;
  // Every entry in order of path, written as Parse reads them ("NAME=TEXT",
  // "NAME->TARGET", "NAME/").
  virtual std::vector<std::string> Entries() = 0;
  // The text of the file at `path`, through a symbolic link; nothing where
  // no file can be read there.
  virtual std::optional<std::string> Text(const std::string& path) = 0;
  virtual host::FileSystem& files() = 0;
  // As a run enters the folder `directory` ("" or ending in '/'), takes its
  // lock and lists it; whether the file system then knows what the listing
  // showed (MayExist).
  // In a folder that `folds` letter case where the world can make one.
  virtual bool ListUnderLock(const std::string& directory, bool folds = false) = 0;
  // Lets the lock go.
  virtual void Unlock() = 0;
  // As the pass makes its work file at `path`, holding "new", without
  // replacing anything: false where something is there.
  virtual bool MakeWorkFile(const std::string& path) = 0;

  void Add(const std::string& entry) {
    Change change = Parse(entry);
    if (change.kind == Change::kUnreadable) {
      unreadable_.insert(change.path);
      change.kind = Change::kWrite;
    }
    Apply(change);
  }
  // Whether the wrap test is to find the file at `path` unreadable, as it
  // finds one without the right to read it.
  bool Unreadable(const std::string& path) const { return unreadable_.count(path) != 0; }

 private:
  std::set<std::string> unreadable_;
};

class MemoryWorld final : public World {
 public:
  void Apply(const Change& change) override {
    switch (change.kind) {
      case Change::kWrite:
      case Change::kUnreadable:
        return memory_.WriteFile(change.path, change.value);
      case Change::kNewFile:
        return memory_.AddFile(change.path, change.value);
      case Change::kLink:
        return memory_.AddSymbolicLink(change.value, change.path);
      case Change::kHardLink:
        return memory_.AddHardLink(change.value, change.path);
      case Change::kDirectory:
        return memory_.AddDirectory(change.path);
      case Change::kRemove:
        return memory_.Remove(change.path);
    }
  }
  std::vector<std::string> Entries() override { return memory_.Entries(); }
  std::optional<std::string> Text(const std::string& path) override { return memory_.TextThrough(path); }
  host::FileSystem& files() override { return memory_; }
  bool ListUnderLock(const std::string& directory, bool folds = false) override {
    memory_.ListUnderLock(directory, folds);
    return true;
  }
  void Unlock() override { memory_.Unlock(); }
  bool MakeWorkFile(const std::string& path) override { return memory_.MakeExclusive(path, "new"); }

 private:
  hostfake::MemoryFileSystem memory_;
};

// A fresh temporary folder, entered: the cases' names are relative to it.
class HostWorld final : public World {
 public:
  void Apply(const Change& change) override {
    switch (change.kind) {
      case Change::kWrite:
      case Change::kUnreadable:
        return testsupport::WriteFile(change.path, change.value);
      case Change::kNewFile:
        // As an editor saves: a new file renamed over the old name.
        testsupport::WriteFile(change.path + ".saving", change.value);
        return fs::rename(change.path + ".saving", change.path);
      case Change::kLink:
        return fs::create_symlink(change.value, change.path);
      case Change::kHardLink:
        return fs::create_hard_link(change.value, change.path);
      case Change::kDirectory:
        fs::create_directories(change.path);
        return;
      case Change::kRemove:
        fs::remove_all(change.path);
        return;
    }
  }
  std::vector<std::string> Entries() override {
    std::map<std::string, std::string> entries;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(".")) {
      std::string path = entry.path().lexically_relative(".").generic_string();
      if (entry.is_symlink()) {
        entries[path] = path + "->" + fs::read_symlink(entry.path()).generic_string();
      } else if (entry.is_directory()) {
        entries[path] = path + "/";
      } else {
        entries[path] = path + "=" + testsupport::ReadFile(entry.path());
      }
    }
    std::vector<std::string> listed;
    for (auto& [path, entry] : entries) listed.push_back(std::move(entry));
    return listed;
  }
  std::optional<std::string> Text(const std::string& path) override {
    std::error_code error;
    if (!fs::is_regular_file(path, error)) return std::nullopt;
    return testsupport::ReadFile(path);
  }
  host::FileSystem& files() override { return host_; }
  bool ListUnderLock(const std::string& directory, bool /*folds*/ = false) override {
    top_ = host::TopFolder::Open("");
    folder_ = host::Folder::Enter(context_, *top_, "", directory);
    lock_ = host::FolderLock::Take(context_, directory, [] {});
    host::FreshNamesLeft(context_, directory, false);
    return lock_ != nullptr;
  }
  void Unlock() override { lock_.reset(); }
  bool MakeWorkFile(const std::string& path) override {
    std::unique_ptr<host::TextStream> made = host::TextStream::OpenForWriting(context_, path, false);
    if (!made || !made->Close()) return false;
    testsupport::WriteFile(path, "new");
    return true;
  }

 private:
  testsupport::ScratchDirectory scratch_{"world", testsupport::ScratchDirectory::kEnter};
  host::Context context_;
  host::HostFileSystem host_{context_};
  std::shared_ptr<const host::TopFolder> top_;
  std::unique_ptr<host::Folder> folder_;
  std::unique_ptr<host::FolderLock> lock_;
};

// The world a parameterised test runs on: "host" or "memory".
inline std::unique_ptr<World> MakeWorld(const std::string& which) {
  if (which == "host") return std::make_unique<HostWorld>();
  return std::make_unique<MemoryWorld>();
}

}  // namespace hostfake
