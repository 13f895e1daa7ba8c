// The Windows file services: what differs from Linux. Every test runs in a
// fresh temporary directory that is also the working directory.
#include <gtest/gtest.h>
#include <windows.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "host/fileops.h"
#include "host/folder.h"
#include "host/folderlock.h"
#include "host/links.h"
#include "host/lookup.h"
#include "host/program.h"
#include "host/search.h"
#include "host/textstream.h"
#include "support/scratch.h"

namespace host {
namespace {

using testsupport::ReadFile;
using testsupport::WriteFile;

class HostWindowsTest : public ::testing::Test {
 protected:
  std::vector<std::string> Search(const std::string& spec) {
    std::vector<std::string> found;
    FileSearch search;
    if (findfirst(context_, spec, &search) != 0) return found;
    do found.push_back(search.name);
    while (findnext(&search) == 0);
    return found;
  }

  static DWORD Attributes(const std::string& path) { return ::GetFileAttributesA(path.c_str()); }

  static std::string CurrentDrive() {
    char buffer[MAX_PATH];
    DWORD length = ::GetCurrentDirectoryA(MAX_PATH, buffer);
    EXPECT_GE(length, 2u);
    return std::string(buffer, 2);
  }

  testsupport::ScratchDirectory scratch_{"host-windows", testsupport::ScratchDirectory::kEnter};
  Context context_;
};

// What the listing of a folder taken under the run's lock tells without
// asking: only that no entry is at a backup or work file name it did not hold, in any
// letter case, in that folder, while the lock is held.
TEST_F(HostWindowsTest, UnderTheLockOnlyUnlistedBackupNamesOfTheFolderAreKnownAbsent) {
  for (const char* name : {"a.bak", "B.BAK", "d.c"}) WriteFile(name, "text\n");
  std::filesystem::create_directory("sub");
  auto known_absent = [this] {
    std::vector<std::string> absent;
    for (const char* path :
         {"a.bak", "A.BAK", "b.bak", "x.bak", "X.Bak", "d.c", "y.c", "sub\\x.bak", "sub/x.bak", "x.cnv", "D.CNV"}) {
      if (!MayExist(context_, path)) absent.push_back(path);
    }
    return absent;
  };
  FreshNamesLeft(context_, "", false);
  EXPECT_EQ(known_absent(), std::vector<std::string>{});  // no lock: nothing known
  std::unique_ptr<FolderLock> lock = FolderLock::Take(context_, "", [] {});
  ASSERT_NE(lock, nullptr);
  EXPECT_EQ(known_absent(), std::vector<std::string>{});  // not listed yet
  FreshNamesLeft(context_, "", false);
  EXPECT_EQ(known_absent(), (std::vector<std::string>{"x.bak", "X.Bak", "x.cnv", "D.CNV"}));
  // The work file's path taken: the caller asks again, and so does this.
  WriteFile("d.cnv", "other\n");
  EXPECT_EQ(TextStream::OpenForWriting(context_, "d.cnv", false), nullptr);
  EXPECT_EQ(known_absent(), std::vector<std::string>{});
  FreshNamesLeft(context_, "", false);
  EXPECT_EQ(known_absent(), (std::vector<std::string>{"x.bak", "X.Bak", "x.cnv"}));
  lock.reset();
  EXPECT_EQ(known_absent(), std::vector<std::string>{});
}

// A run that changes no file takes no lock: its listing tells the same of
// the folder it listed, and nothing of another.
TEST_F(HostWindowsTest, AListOnlyRunKnowsTheUnlistedBackupNamesOfTheFolderItListedLast) {
  std::filesystem::create_directory("sub");
  for (const char* name : {"a.bak", "d.c", "sub/y.bak"}) WriteFile(name, "text\n");
  auto known_absent = [this] {
    std::vector<std::string> absent;
    for (const char* path : {"a.bak", "x.bak", "X.Bak", "y.c", "sub\\x.bak", "sub\\y.BAK", "sub/x.bak"}) {
      if (!MayExist(context_, path)) absent.push_back(path);
    }
    return absent;
  };
  FreshNamesLeft(context_, "", true);
  EXPECT_EQ(known_absent(), (std::vector<std::string>{"x.bak", "X.Bak"}));
  FreshNamesLeft(context_, "sub\\", true);
  EXPECT_EQ(known_absent(), std::vector<std::string>{"sub\\x.bak"});
  // The folder has shown an entry it did not hold: nothing is known.
  ForgetListing(context_);
  EXPECT_EQ(known_absent(), std::vector<std::string>{});
}

TEST_F(HostWindowsTest, DeviceNamesAreNeverOpened) {
  for (const char* name : {"CON", "nul", "Aux.c", "prn.txt", "COM1", "com9.h", "LPT1.C", "lpt9", "NUL .c", "sub\\con.c",
                           "C:nul"}) {
    EXPECT_EQ(TextStream::OpenForReading(name), nullptr) << name;
    EXPECT_EQ(TextStream::OpenForWriting(context_, name), nullptr) << name;
  }
  // Names that only begin like a device are files.
  for (const char* name : {"CONSOLE.C", "com10.c", "lpt0.c", "nulls.h"}) {
    std::unique_ptr<TextStream> stream = TextStream::OpenForWriting(context_, name);
    ASSERT_NE(stream, nullptr) << name;
    EXPECT_TRUE(stream->PutLine("x\n"));
    EXPECT_TRUE(stream->Close());
    EXPECT_EQ(ReadFile(name), "x\r\n") << name;
  }
}

TEST_F(HostWindowsTest, TheSearchTakesADriveAndBothSeparators) {
  WriteFile("a.c", "");
  WriteFile("sub/b.c", "");
  WriteFile("sub/c.h", "");
  std::string drive = CurrentDrive();
  EXPECT_EQ(Search(drive + "*.c"), std::vector<std::string>{"a.c"});
  EXPECT_EQ(Search(drive + "sub\\*.c"), std::vector<std::string>{"b.c"});
  EXPECT_EQ(Search("sub/*.*"), (std::vector<std::string>{"b.c", "c.h"}));
  EXPECT_EQ(Search("SUB\\B.C"), std::vector<std::string>{"b.c"});  // the name as on disk
}

TEST_F(HostWindowsTest, TheSearchListsOrdinaryFilesOnly) {
  WriteFile("plain.c", "");
  WriteFile("hidden.c", "");
  WriteFile("system.c", "");
  WriteFile("readonly.c", "");
  ASSERT_TRUE(::CreateDirectoryA("dir.c", nullptr));
  ASSERT_TRUE(::SetFileAttributesA("hidden.c", FILE_ATTRIBUTE_HIDDEN));
  ASSERT_TRUE(::SetFileAttributesA("system.c", FILE_ATTRIBUTE_SYSTEM));
  ASSERT_TRUE(::SetFileAttributesA("readonly.c", FILE_ATTRIBUTE_READONLY));
  EXPECT_EQ(Search("*.c"), (std::vector<std::string>{"plain.c", "readonly.c"}));
  ASSERT_TRUE(::SetFileAttributesA("readonly.c", FILE_ATTRIBUTE_NORMAL));
}

// The listing of a folder comes in pieces: a folder of many long names is
// listed whole, each file once, through a specification's folder too.
TEST_F(HostWindowsTest, AFolderOfManyFilesIsListedWhole) {
  std::vector<std::string> names;
  for (int i = 0; i < 1500; ++i) {
    names.push_back("a_rather_long_name_for_a_source_file_number_" + std::to_string(10000 + i) + ".c");
    WriteFile(names.back(), "");
  }
  EXPECT_EQ(Search("*.c"), names);
  std::shared_ptr<const TopFolder> top = TopFolder::Open("");
  FileSearch search;
  std::vector<std::string> found;
  for (int more = FindFirstIn(*top, "*.C", &search); more == 0; more = findnext(&search)) {
    found.push_back(search.name);
  }
  EXPECT_EQ(found, names);
  EntryKind kind = EntryKind::kNone;
  EXPECT_EQ(top->IdentityOf(names.back(), kind), ExactFileIdentity(context_, names.back()));
  EXPECT_EQ(kind, EntryKind::kRegular);
}

TEST_F(HostWindowsTest, ADirectoryIsNeitherReadNorReplacedByTheWorkFile) {
  ASSERT_TRUE(::CreateDirectoryA("dir.c", nullptr));
  EXPECT_EQ(TextStream::OpenForReading("dir.c"), nullptr);
  EXPECT_EQ(TextStream::OpenForWriting(context_, "dir.c"), nullptr);
  EXPECT_NE(Attributes("dir.c") & FILE_ATTRIBUTE_DIRECTORY, 0u);
}

// A hard link shares its content: writing the work file in place would
// change the other name too.
TEST_F(HostWindowsTest, TheWorkFileIsCreatedAnew) {
  WriteFile("notes.txt", "notes\r\n");
  ASSERT_TRUE(::CreateHardLinkA("foo.cnv", "notes.txt", nullptr));
  std::unique_ptr<TextStream> stream = TextStream::OpenForWriting(context_, "foo.cnv");
  ASSERT_NE(stream, nullptr);
  EXPECT_TRUE(stream->PutLine("converted\n"));
  EXPECT_TRUE(stream->Close());
  EXPECT_EQ(ReadFile("foo.cnv"), "converted\r\n");
  EXPECT_EQ(ReadFile("notes.txt"), "notes\r\n");
}

TEST_F(HostWindowsTest, AReadOnlyWorkFileIsReplaced) {
  WriteFile("foo.cnv", "old\r\n");
  ASSERT_TRUE(::SetFileAttributesA("foo.cnv", FILE_ATTRIBUTE_READONLY));
  std::unique_ptr<TextStream> stream = TextStream::OpenForWriting(context_, "FOO.CNV");
  ASSERT_NE(stream, nullptr);
  EXPECT_TRUE(stream->Close());
  EXPECT_EQ(ReadFile("foo.cnv"), "");
  EXPECT_EQ(Attributes("foo.cnv") & FILE_ATTRIBUTE_READONLY, 0u);
}

// The read-only attribute comes only with the installation: the work file
// stays writable, so that it can be removed.
TEST_F(HostWindowsTest, TheWorkFileOfAReadOnlyInputStaysWritable) {
  WriteFile("in.c", "");
  ASSERT_TRUE(::SetFileAttributesA("in.c", FILE_ATTRIBUTE_READONLY));
  {
    std::unique_ptr<TextStream> in = TextStream::OpenForReading("in.c");
    std::unique_ptr<TextStream> out = TextStream::OpenForWriting(context_, "out.cnv");
    ASSERT_TRUE(in && out);
    out->KeepPermissionsOf(*in);
    EXPECT_TRUE(out->Close());
  }
  EXPECT_EQ(Attributes("out.cnv") & FILE_ATTRIBUTE_READONLY, 0u);
  ASSERT_TRUE(::SetFileAttributesA("in.c", FILE_ATTRIBUTE_NORMAL));
}

// Removal goes by handle: a read-only file goes, and another name of the
// same file (a hard link) keeps its read-only attribute.
TEST_F(HostWindowsTest, RemovalIgnoresReadOnlyAndLeavesAnotherNameAsItWas) {
  WriteFile("work.cnv", "text\r\n");
  ASSERT_TRUE(::CreateHardLinkA("other.txt", "work.cnv", nullptr));
  ASSERT_TRUE(::SetFileAttributesA("work.cnv", FILE_ATTRIBUTE_READONLY));
  EXPECT_EQ(RemoveExact(context_, "WORK.CNV"), 0);
  EXPECT_EQ(Attributes("work.cnv"), INVALID_FILE_ATTRIBUTES);
  EXPECT_NE(Attributes("other.txt") & FILE_ATTRIBUTE_READONLY, 0u);
  EXPECT_EQ(ReadFile("other.txt"), "text\r\n");
  // An old work file in the way of a new one, the same way.
  WriteFile("new.cnv", "old\r\n");
  ASSERT_TRUE(::CreateHardLinkA("kept.txt", "new.cnv", nullptr));
  ASSERT_TRUE(::SetFileAttributesA("new.cnv", FILE_ATTRIBUTE_READONLY));
  std::unique_ptr<TextStream> stream = TextStream::OpenForWriting(context_, "new.cnv");
  ASSERT_NE(stream, nullptr);
  EXPECT_TRUE(stream->Close());
  EXPECT_EQ(ReadFile("new.cnv"), "");
  EXPECT_NE(Attributes("kept.txt") & FILE_ATTRIBUTE_READONLY, 0u);
  EXPECT_EQ(ReadFile("kept.txt"), "old\r\n");
  EXPECT_EQ(RemoveExact(context_, "other.txt"), 0);
  EXPECT_EQ(RemoveExact(context_, "kept.txt"), 0);
  EXPECT_NE(RemoveExact(context_, "missing.txt"), 0);
}

// Only a file or a link is removed; the removal looks at what it opened.
TEST_F(HostWindowsTest, RemovalLeavesDirectoriesAndDevicesAlone) {
  ASSERT_TRUE(::CreateDirectoryA("dir.cnv", nullptr));
  WriteFile("dir.cnv/inside.c", "kept\r\n");
  for (const char* name : {"dir.cnv", "DIR.CNV", "nul", "con.cnv", "missing.cnv", "nowhere\\missing.cnv"}) {
    EXPECT_NE(RemoveExact(context_, name), 0) << name;
  }
  EXPECT_NE(Attributes("dir.cnv") & FILE_ATTRIBUTE_DIRECTORY, 0u);
  EXPECT_EQ(ReadFile("dir.cnv/inside.c"), "kept\r\n");
  // A directory where the work file goes is not replaced either.
  EXPECT_EQ(TextStream::OpenForWriting(context_, "dir.cnv", true), nullptr);
  EXPECT_EQ(ReadFile("dir.cnv/inside.c"), "kept\r\n");
  WriteFile("file.cnv", "old\r\n");
  EXPECT_EQ(RemoveExact(context_, "FILE.CNV"), 0);
  EXPECT_EQ(Attributes("file.cnv"), INVALID_FILE_ATTRIBUTES);
}

// One file however the path spells it and under every hard link.
TEST_F(HostWindowsTest, TheIdentityOfAFileIsTheSameUnderEveryName) {
  WriteFile("one.c", "one\r\n");
  WriteFile("two.c", "two\r\n");
  ASSERT_TRUE(::CreateHardLinkA("link.c", "one.c", nullptr));
  std::optional<FileIdentity> one = ExactFileIdentity(context_, "one.c");
  ASSERT_TRUE(one.has_value());
  EXPECT_EQ(ExactFileIdentity(context_, "ONE.C"), one);
  EXPECT_EQ(ExactFileIdentity(context_, ".\\one.c"), one);
  EXPECT_EQ(ExactFileIdentity(context_, std::filesystem::current_path().string() + "/one.c"), one);
  EXPECT_EQ(ExactFileIdentity(context_, "link.c"), one);
  EXPECT_NE(ExactFileIdentity(context_, "two.c"), one);
  EXPECT_EQ(ExactFileIdentity(context_, "missing.c"), std::nullopt);
  EXPECT_EQ(ExactFileIdentity(context_, "nul"), std::nullopt);
}

// What the identity's look finds at a name is what ExactEntryKind finds
// there: the listing takes it from that look alone. A symbolic link is
// shown where wine can make one.
TEST_F(HostWindowsTest, TheIdentityTellsWhatIsThereAsTheKindDoes) {
  WriteFile("plain.c", "");
  WriteFile("readonly.c", "");
  WriteFile("hidden.c", "");
  ASSERT_TRUE(::SetFileAttributesA("readonly.c", FILE_ATTRIBUTE_READONLY));
  ASSERT_TRUE(::SetFileAttributesA("hidden.c", FILE_ATTRIBUTE_HIDDEN));
  ASSERT_TRUE(::CreateDirectoryA("dir.c", nullptr));
  // wine 8 reports a link made though it makes none.
  bool link = ::CreateSymbolicLinkA("link.c", "plain.c", SYMBOLIC_LINK_FLAG_ALLOW_UNPRIVILEGED_CREATE) != 0 &&
              Attributes("link.c") != INVALID_FILE_ATTRIBUTES &&
              (Attributes("link.c") & FILE_ATTRIBUTE_REPARSE_POINT) != 0;
  struct Case {
    const char* name;
    EntryKind kind;
    bool identity;
  };
  for (const Case& c : {Case{"plain.c", EntryKind::kRegular, true}, Case{"PLAIN.C", EntryKind::kRegular, true},
                        Case{"readonly.c", EntryKind::kRegular, true}, Case{"hidden.c", EntryKind::kRegular, true},
                        Case{"dir.c", EntryKind::kDirectory, true}, Case{"missing.c", EntryKind::kNone, false},
                        Case{"sub\\missing.c", EntryKind::kNone, false}, Case{"nul", EntryKind::kOther, false},
                        Case{"com1.c", EntryKind::kOther, false}, Case{"link.c", EntryKind::kSymbolicLink, true}}) {
    if (!link && std::string(c.name) == "link.c") continue;
    EntryKind kind = EntryKind::kRegular;
    if (c.kind == EntryKind::kRegular) kind = EntryKind::kNone;
    std::optional<FileIdentity> id = ExactFileIdentity(context_, c.name, &kind);
    EXPECT_EQ(kind, c.kind) << c.name;
    EXPECT_EQ(ExactEntryKind(context_, c.name), c.kind) << c.name;
    EXPECT_EQ(id.has_value(), c.identity) << c.name;
  }
  // The link's identity is its own, not the file's it leads to.
  if (link) {
    EXPECT_NE(ExactFileIdentity(context_, "link.c"), ExactFileIdentity(context_, "plain.c"));
  }
  ASSERT_TRUE(::SetFileAttributesA("readonly.c", FILE_ATTRIBUTE_NORMAL));
}

// A search through a specification's folder keeps what its listing told of
// each file it found: the same identity and kind as a look at the file by
// its path gives, in the folder, a folder named, and below it (-r), and
// what it told still where the name has gone since; two names of one file
// are one file. An entry it did not list is looked at by its path.
TEST_F(HostWindowsTest, TheSearchThroughAFolderTellsWhatEachFileItFoundIs) {
  WriteFile("a.c", "a\r\n");
  WriteFile("B.C", "b\r\n");
  WriteFile("x.h", "x\r\n");
  WriteFile("sub/c.c", "c\r\n");
  WriteFile("sub/deeper/d.c", "d\r\n");
  ASSERT_TRUE(::CreateHardLinkA("twin.c", "a.c", nullptr));
  ASSERT_TRUE(::CreateDirectoryA("dir.c", nullptr));
  ASSERT_TRUE(::SetFileAttributesA("B.C", FILE_ATTRIBUTE_READONLY));
  struct Case {
    const char* top;
    const char* spec;
    bool tree;
    std::vector<std::string> found;
  };
  for (const Case& c : {Case{"", "*.c", false, {"a.c", "B.C", "twin.c"}},
                        Case{"sub\\", "sub\\*.C", false, {"c.c"}},
                        Case{"", "*.c", true, {"a.c", "B.C", "twin.c", "sub\\c.c", "sub\\deeper\\d.c"}},
                        // Below a folder typed, the separator typed there.
                        Case{"sub/", "sub/*.c", true, {"c.c", "deeper/d.c"}},
                        Case{"sub\\", "sub\\*.c", true, {"c.c", "deeper\\d.c"}}}) {
    std::shared_ptr<const TopFolder> top = TopFolder::Open(c.top);
    ASSERT_TRUE(top->TellsIdentities());
    std::vector<std::string> found;
    if (c.tree) {
      found = FindInTree(*top, c.spec, [](const std::string&) {});
    } else {
      FileSearch search;
      for (int more = FindFirstIn(*top, c.spec, &search); more == 0; more = findnext(&search)) {
        found.push_back(search.name);
      }
    }
    EXPECT_EQ(found, c.found) << c.spec;
    for (const std::string& below : found) {
      EntryKind kind = EntryKind::kNone;
      std::optional<FileIdentity> id = top->IdentityOf(below, kind);
      EntryKind asked = EntryKind::kNone;
      ASSERT_TRUE(id.has_value()) << below;
      EXPECT_EQ(id, ExactFileIdentity(context_, c.top + below, &asked)) << below;
      EXPECT_EQ(kind, EntryKind::kRegular) << below;
      EXPECT_EQ(asked, EntryKind::kRegular) << below;
      // Moved away: what the listing told stands.
      std::string path = std::string(c.top) + below;
      ASSERT_TRUE(::MoveFileA(path.c_str(), "moved.tmp")) << below;
      EXPECT_EQ(top->IdentityOf(below, kind), id) << below;
      EXPECT_EQ(kind, EntryKind::kRegular) << below;
      ASSERT_TRUE(::MoveFileA("moved.tmp", path.c_str())) << below;
    }
    if (std::string(c.top).empty()) {
      EntryKind kind = EntryKind::kNone;
      EXPECT_EQ(top->IdentityOf("twin.c", kind), top->IdentityOf("a.c", kind));
      EXPECT_NE(top->IdentityOf("B.C", kind), top->IdentityOf("a.c", kind));
      // Not listed by this search: asked by the path.
      EXPECT_EQ(top->IdentityOf("x.h", kind), ExactFileIdentity(context_, "x.h"));
      EXPECT_EQ(kind, EntryKind::kRegular);
      EXPECT_TRUE(top->IdentityOf("dir.c", kind).has_value());
      EXPECT_EQ(kind, EntryKind::kDirectory);
      EXPECT_EQ(top->IdentityOf("missing.c", kind), std::nullopt);
      EXPECT_EQ(kind, EntryKind::kNone);
    }
  }
  ASSERT_TRUE(::SetFileAttributesA("B.C", FILE_ATTRIBUTE_NORMAL));
}

// Every letter the file system has an upper case for is folded, one
// character for one; names are UTF-8 throughout.
TEST_F(HostWindowsTest, NamesCompareAsTheFileSystemFoldsThem) {
  EXPECT_EQ(NameKey(context_, "\xC3\xA9.bak"), NameKey(context_, "\xC3\x89.BAK"));  // é, É
  EXPECT_EQ(NameKey(context_, "\xD0\xB6.c"), NameKey(context_, "\xD0\x96.C"));      // ж, Ж
  EXPECT_NE(NameKey(context_, std::string("stra\xC3\x9F") + "e.c"),
            NameKey(context_, "STRASSE.C"));  // ß stays one letter
  EXPECT_NE(NameKey(context_, "a.c"), NameKey(context_, "b.c"));
  for (const char* name : {"\xC3\xA9.c", "\xE3\x82\xBD.c", "x.c"}) {  // é, ソ
    WriteFile(std::filesystem::u8path(name), "text\n");
  }
  // '?' stands for one character, whatever its length in bytes.
  EXPECT_EQ(Search("?.C"), (std::vector<std::string>{"x.c", "\xC3\xA9.c", "\xE3\x82\xBD.c"}));
  EXPECT_EQ(Search("\xC3\x89.*"), std::vector<std::string>{"\xC3\xA9.c"});  // É.* finds é.c
  std::unique_ptr<TextStream> stream = TextStream::OpenForReading("\xE3\x82\xBD.c");
  ASSERT_TRUE(stream);
  std::string line;
  EXPECT_TRUE(stream->GetLine(line));
  EXPECT_EQ(line, "text\n");
}

TEST_F(HostWindowsTest, FindExistingFindsAnyLetterCaseThroughTheFileSystem) {
  WriteFile("Sub/Name.TXT", "x");
  EXPECT_TRUE(FindExisting("SUB\\NAME.txt"));
  EXPECT_TRUE(FindExisting(CurrentDrive() + "sub/name.txt"));
  EXPECT_FALSE(FindExisting("sub\\other.txt"));
}

TEST_F(HostWindowsTest, TheProgramPathIsAFullWindowsPath) {
  std::string path = ProgramPath("ignored");
  ASSERT_GT(path.size(), 3u);
  EXPECT_EQ(path[1], ':');
  EXPECT_EQ(path[2], '\\');
  EXPECT_NE(path.find("host_tests"), std::string::npos);
}

}  // namespace
}  // namespace host
