// Opening, reading and writing the files of text streams on Linux: what
// opens, what is replaced, what permissions the work file takes.
#include "host/internal/host_linux_test.h"
#include "host/folder.h"

#include <fstream>

namespace host {
namespace {

namespace fs = std::filesystem;
using testsupport::ReadFile;
using testsupport::WriteFile;
using namespace std::string_literals;

// Read again, a file gives the text it had when it was opened, even after a
// new file has taken its name; the first stream reads on where it was.
TEST_F(HostTest, ReadAgainReadsTheOpenFileNotItsPath) {
  std::vector<std::string> first;
  std::string bytes;
  for (int k = 0; k < 20000; ++k) {  // larger than a read
    first.push_back("old " + std::to_string(k) + "\n");
    bytes += "old " + std::to_string(k) + "\r\n";
  }
  WriteFile("in.c", bytes);
  std::unique_ptr<TextStream> stream = TextStream::OpenForReading("in.c");
  ASSERT_NE(stream, nullptr);
  std::string line;
  for (int k = 0; k < 3; ++k) ASSERT_TRUE(stream->GetLine(line));
  WriteFile("saved.c", "new\n");
  ASSERT_EQ(::rename("saved.c", "in.c"), 0);

  std::unique_ptr<TextStream> again = stream->ReadAgain();
  ASSERT_NE(again, nullptr);
  EXPECT_EQ(ReadLines(*again), first);
  EXPECT_FALSE(again->ReadFailed());
  again.reset();  // leaves the file open for the first stream
  std::vector<std::string> rest = ReadLines(*stream);
  EXPECT_EQ(rest, std::vector<std::string>(first.begin() + 3, first.end()));
  EXPECT_FALSE(stream->ReadFailed());
}

// A reader that asks the file's state after it (EndAtSizeWhenOpened) ends
// where a short read reaches the size the file had when opened, without a
// read that only finds the end: text added since is not read, and the state
// shows it. Text added before the reading reached that size is read to its
// end, and so is every file for any other reader.
TEST_F(HostTest, ReadingEndsAtTheSizeWhenOpenedOnlyForAReaderThatAsksTheState) {
  std::string big;
  for (int k = 0; k < 20000; ++k) big += "line " + std::to_string(k) + "\r\n";  // larger than a read
  struct Case {
    const char* what;
    std::string text;
    bool ends_at_size;
    std::size_t read_before;  // lines read before the file grows
    std::vector<std::string> lines;
  };
  std::vector<std::string> big_lines;
  for (int k = 0; k < 20000; ++k) big_lines.push_back("line " + std::to_string(k) + "\n");
  std::vector<std::string> big_grown = big_lines;
  big_grown.push_back("added\n");
  const std::vector<Case> cases = {
      {"grown after the reading", "a\r\nb\r\n", true, 2, {"a\n", "b\n"}},
      {"grown after the reading, any reader", "a\r\nb\r\n", false, 2, {"a\n", "b\n", "added\n"}},
      {"ends in Ctrl-Z", "a\r\n\x1a", true, 1, {"a\n"}},
      {"ends in a carriage return", "a\r", true, 1, {"a\r"}},
      {"grown before the reading", "a\r\nb\r\n", true, 0, {"a\n", "b\n", "added\n"}},
      {"larger than a read, grown before", big, true, 0, big_grown},
      {"larger than a read, grown after", big, true, 20000, big_lines},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    WriteFile("in.c", c.text);
    std::unique_ptr<TextStream> stream = TextStream::OpenForReading("in.c");
    ASSERT_NE(stream, nullptr);
    if (c.ends_at_size) stream->EndAtSizeWhenOpened();
    auto grow = [] {
      std::ofstream out("in.c", std::ios::binary | std::ios::app);
      out << "added\r\n";
    };
    std::vector<std::string> lines;
    std::string line;
    while (lines.size() < c.read_before && stream->GetLine(line)) lines.push_back(line);
    grow();
    while (stream->GetLine(line)) lines.push_back(line);
    EXPECT_FALSE(stream->ReadFailed());
    EXPECT_EQ(lines, c.lines);
    EXPECT_NE(stream->State(), stream->StateWhenOpened());
  }
}

// An access control list as the kernel keeps it: the owner rw-, the user
// `named` r--, the owning group r--, the mask r--, others nothing.
std::string AccessList(uint32_t named) {
  std::string acl;
  auto add = [&acl](uint32_t word, std::size_t bytes) {
    for (std::size_t i = 0; i < bytes; ++i) acl.push_back(static_cast<char>(word >> (8 * i)));
  };
  add(2, 4);  // version
  const uint32_t kUndefined = 0xFFFFFFFF;
  const uint32_t entries[][3] = {{0x01, 6, kUndefined}, {0x02, 4, named}, {0x04, 4, kUndefined},
                                 {0x10, 4, kUndefined}, {0x20, 0, kUndefined}};
  for (const auto& entry : entries) {
    add(entry[0], 2);
    add(entry[1], 2);
    add(entry[2], 4);
  }
  return acl;
}

std::optional<std::string> Attribute(const std::string& path, const char* name) {
  char value[1024];
  ssize_t size = ::getxattr(path.c_str(), name, value, sizeof value);
  if (size < 0) return std::nullopt;
  return std::string(value, static_cast<std::size_t>(size));
}

bool SetAttribute(const std::string& path, const char* name, const std::string& value) {
  return ::setxattr(path.c_str(), name, value.data(), value.size(), 0) == 0;
}

// The work file is its owner's alone when made, and has the input's mode,
// access control list and extended attributes before its first line.
TEST_F(HostTest, WorkFileIsPrivateUntilItTakesTheInputsAttributes) {
  mode_t umask_before = ::umask(0);
  std::unique_ptr<TextStream> work = TextStream::OpenForWriting(context_, "in.cnv");
  ::umask(umask_before);
  ASSERT_NE(work, nullptr);
  EXPECT_EQ(ModeOf("in.cnv"), 0600u);

  WriteFile("in.c", "text\n");
  if (!SetAttribute("in.c", "system.posix_acl_access", AccessList(65534)) ||
      !SetAttribute("in.c", "user.origin", "vault")) {
    GTEST_SKIP() << "no access control lists or user attributes here";
  }
  ASSERT_EQ(ModeOf("in.c"), 0640u);
  std::unique_ptr<TextStream> input = TextStream::OpenForReading("in.c");
  ASSERT_NE(input, nullptr);
  work->KeepPermissionsOf(*input);
  EXPECT_EQ(ModeOf("in.cnv"), 0640u);
  EXPECT_EQ(Attribute("in.cnv", "system.posix_acl_access"), Attribute("in.c", "system.posix_acl_access"));
  EXPECT_EQ(Attribute("in.cnv", "user.origin"), "vault");
  EXPECT_TRUE(work->PutLine("text\n"));
  EXPECT_TRUE(work->Close());
  EXPECT_EQ(ModeOf("in.cnv"), 0640u);
}

// A work file made for an input is made with the input's permission bits
// at once only where those bits alone say who may read each file: anyone
// who could open it then could read the input. Else it is made private, as
// one made for no input, and takes them before its first line. What it has
// in the end is the same either way.
TEST_F(HostTest, WorkFileIsMadeWithTheInputsModeOnlyWhereThatGivesNothingAway) {
  struct Case {
    const char* what;
    mode_t mode;
    mode_t umask;
    mode_t at_making;
    const char* attribute = nullptr;  // given to the input
    bool input_group = false;         // the input of another group
    bool folder_group = false;        // the folder of another group
    bool folder_acl = false;          // the folder gives new files an access list
  };
  const Case cases[] = {
      {"plain", 0640, 022, 0640},
      {"readable by all, writable by none", 0444, 022, 0444},
      {"bits the umask takes away, given afterwards", 0666, 022, 0644},
      {"a user attribute", 0640, 022, 0600, "user.origin"},
      {"an access list", 0640, 022, 0600, "system.posix_acl_access"},
      {"set-group-ID", 02750, 022, 0600},
      {"the input of another group", 0640, 022, 0600, nullptr, true},
      {"a folder of another group", 0640, 022, 0600, nullptr, false, true},
      {"a folder that gives an access list", 0640, 022, 0600, nullptr, false, false, true},
  };
  std::shared_ptr<const TopFolder> top = TopFolder::Open("");
  int number = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::string dir = "d" + std::to_string(++number);
    fs::create_directory(dir);
    std::string input_path = dir + "/in.c", work_path = dir + "/in.cnv";
    WriteFile(input_path, "text\n");
    if ((c.input_group && ::chown(input_path.c_str(), static_cast<uid_t>(-1), 23456) != 0) ||
        (c.folder_group && ::chown(dir.c_str(), static_cast<uid_t>(-1), 23456) != 0)) {
      std::cout << "skipped: cannot give a file another group here\n";
      continue;
    }
    SetMode(input_path, c.mode);
    if (c.attribute != nullptr) {
      std::string value = std::string(c.attribute) == "user.origin" ? "vault" : AccessList(65534);
      if (!SetAttribute(input_path, c.attribute, value)) {
        std::cout << "skipped: no " << c.attribute << " here\n";
        continue;
      }
    }
    if (c.folder_acl && !SetAttribute(dir, "system.posix_acl_default", AccessList(65534))) {
      std::cout << "skipped: no access control lists here\n";
      continue;
    }
    mode_t input_mode = ModeOf(input_path);
    std::unique_ptr<Folder> folder = Folder::Enter(context_, *top, "", dir + "/");
    std::unique_ptr<TextStream> input = TextStream::OpenListedForReading(context_, input_path);
    ASSERT_NE(input, nullptr);
    mode_t umask_before = ::umask(c.umask);
    std::unique_ptr<TextStream> work = TextStream::OpenForWriting(context_, work_path, true, input.get());
    ::umask(umask_before);
    ASSERT_NE(work, nullptr);
    EXPECT_EQ(ModeOf(work_path), c.at_making);
    work->KeepPermissionsOf(*input);
    EXPECT_TRUE(work->PutLine("text\n"));
    EXPECT_TRUE(work->Close());
    EXPECT_EQ(ModeOf(work_path), input_mode);
    EXPECT_EQ(Attribute(work_path, "system.posix_acl_access"), Attribute(input_path, "system.posix_acl_access"));
    EXPECT_EQ(Attribute(work_path, "user.origin"), Attribute(input_path, "user.origin"));
  }
}

// A new file takes its directory's default access list; the work file of an
// input without one must not keep what it took.
TEST_F(HostTest, WorkFileDropsAnAccessListTheInputHasNot) {
  fs::create_directory("shared");
  WriteFile("shared/in.c", "text\n");
  SetMode("shared/in.c", 0644);
  if (!SetAttribute("shared", "system.posix_acl_default", AccessList(65534))) {
    GTEST_SKIP() << "no access control lists here";
  }
  std::unique_ptr<TextStream> work = TextStream::OpenForWriting(context_, "shared/in.cnv");
  ASSERT_NE(work, nullptr);
  ASSERT_TRUE(Attribute("shared/in.cnv", "system.posix_acl_access")) << "inherited from the directory";
  std::unique_ptr<TextStream> input = TextStream::OpenForReading("shared/in.c");
  ASSERT_NE(input, nullptr);
  work->KeepPermissionsOf(*input);
  EXPECT_FALSE(Attribute("shared/in.cnv", "system.posix_acl_access"));
  EXPECT_EQ(ModeOf("shared/in.cnv"), 0644u);
}

// The same for the work files of a folder entered, whose default list is
// looked up once: each file made there loses what it took, and a folder
// entered after it is asked anew.
TEST_F(HostTest, WorkFilesOfAnEnteredFolderDropTheAccessListItGives) {
  for (const char* dir : {"shared", "plain"}) {
    fs::create_directory(dir);
    for (const char* name : {"/a.c", "/b.c"}) {
      WriteFile(std::string(dir) + name, "text\n");
      SetMode(std::string(dir) + name, 0644);
    }
  }
  if (!SetAttribute("shared", "system.posix_acl_default", AccessList(65534))) {
    GTEST_SKIP() << "no access control lists here";
  }
  std::shared_ptr<const TopFolder> top = TopFolder::Open("");
  for (const char* dir : {"plain", "shared", "plain"}) {
    SCOPED_TRACE(dir);
    std::unique_ptr<Folder> folder = Folder::Enter(context_, *top, "", std::string(dir) + "/");
    for (const char* name : {"a", "b"}) {
      std::string path = std::string(dir) + "/" + name;
      std::unique_ptr<TextStream> input = TextStream::OpenListedForReading(context_, path + ".c");
      std::unique_ptr<TextStream> work = TextStream::OpenForWriting(context_, path + ".cnv");
      ASSERT_TRUE(input && work);
      EXPECT_EQ(Attribute(path + ".cnv", "system.posix_acl_access").has_value(), std::string(dir) == "shared");
      work->KeepPermissionsOf(*input);
      EXPECT_TRUE(work->Close());
      EXPECT_FALSE(Attribute(path + ".cnv", "system.posix_acl_access"));
      EXPECT_EQ(ModeOf(path + ".cnv"), 0644u);
      fs::remove(path + ".cnv");
    }
  }
}

TEST_F(HostTest, WritingMakesANewFileAndLeavesOtherSpellingsAlone) {
  WriteFile("src/work.cnv", "old content that is longer\r\n");
  ASSERT_EQ(::link("src/work.cnv", "notes.txt"), 0);
  WriteFile("src/WORK.CNV", "other file\r\n");
  std::unique_ptr<TextStream> stream = TextStream::OpenForWriting(context_, "Src/work.cnv");
  ASSERT_NE(stream, nullptr);
  EXPECT_TRUE(stream->PutLine("new\n"));
  EXPECT_TRUE(stream->Close());
  EXPECT_EQ(ReadFile("src/work.cnv"), "new\r\n");
  EXPECT_EQ(ReadFile("src/WORK.CNV"), "other file\r\n");
  EXPECT_EQ(ReadFile("notes.txt"), "old content that is longer\r\n") << "another name of the former file";

  EXPECT_EQ(TextStream::OpenForWriting(context_, "C:new.cnv"), nullptr);
  EXPECT_EQ(TextStream::OpenForWriting(context_, "nodir/new.cnv"), nullptr);
  EXPECT_FALSE(fs::exists("C:new.cnv"));
}

TEST_F(HostTest, DirectoriesDoNotOpenAsFiles) {
  fs::create_directories("src/sub");
  for (const char* name : {"src", "SRC", "src/", "SRC\\SUB", ".", ".."}) {
    EXPECT_EQ(TextStream::OpenForReading(name), nullptr) << name;
  }
  // A created name is used as spelled, so only the directory's own spelling names it.
  for (const char* name : {"src", "src/", "src\\sub", "SRC/sub", ".", ".."}) {
    EXPECT_EQ(TextStream::OpenForWriting(context_, name), nullptr) << name;
  }
  EXPECT_TRUE(fs::is_directory("src/sub"));
}

TEST_F(HostTest, WritingReplacesASymbolicLinkNeverItsTarget) {
  WriteFile("target.txt", "keep\n");
  Link("target.txt", "link.cnv");
  Link("created.txt", "dangling.cnv");
  for (const char* name : {"link.cnv", "dangling.cnv"}) {
    std::unique_ptr<TextStream> stream = TextStream::OpenForWriting(context_, name);
    ASSERT_NE(stream, nullptr) << name;
    EXPECT_TRUE(stream->PutLine("written\n"));
    EXPECT_TRUE(stream->Close());
    EXPECT_FALSE(fs::is_symlink(name)) << name;
    EXPECT_EQ(ReadFile(name), "written\r\n") << name;
  }
  EXPECT_EQ(ReadFile("target.txt"), "keep\n");
  EXPECT_FALSE(fs::exists("created.txt"));
}

// A FIFO without a reader would block an open for writing; none of these
// may be replaced or written to.
TEST_F(HostTest, WritingFailsAtOnceOnAnyOtherKindOfEntry) {
  ASSERT_EQ(::mkfifo("fifo.cnv", 0644), 0);
  ASSERT_EQ(::mknod("sock.cnv", S_IFSOCK | 0644, 0), 0);
  fs::create_directory("dir.cnv");
  Link("/dev/null", "null.cnv");
  for (const char* name : {"fifo.cnv", "sock.cnv", "dir.cnv", "/dev/null"}) {
    EXPECT_EQ(TextStream::OpenForWriting(context_, name), nullptr) << name;
  }
  EXPECT_TRUE(fs::is_fifo("fifo.cnv"));
  EXPECT_TRUE(fs::is_socket("sock.cnv"));
  EXPECT_TRUE(fs::is_directory("dir.cnv"));
  EXPECT_TRUE(fs::is_character_file("/dev/null"));
}

TEST_F(HostTest, ReadsRegularFilesOnlyAndNeverBlocks) {
  WriteFile("real.txt", "text\n");
  Link("real.txt", "link.txt");
  ASSERT_EQ(::mkfifo("fifo.txt", 0644), 0);
  Link("fifo.txt", "tofifo.txt");
  Link("/dev/zero", "zero.txt");
  for (const char* name : {"fifo.txt", "FIFO.TXT", "tofifo.txt", "zero.txt", "/dev/zero", "/dev/null"}) {
    EXPECT_EQ(TextStream::OpenForReading(name), nullptr) << name;
  }
  std::unique_ptr<TextStream> stream = TextStream::OpenForReading("LINK.TXT");
  ASSERT_NE(stream, nullptr);
  EXPECT_EQ(ReadLines(*stream), std::vector<std::string>{"text\n"});
}

// Root may give the work file the input's owner; the set-ID bits come along
// only where owner and group were kept.
TEST_F(HostTest, WorkFileTakesOwnerAndSetIdBitsTogether) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root to give a file away";
  WriteFile("in.c", "in");
  ASSERT_EQ(::chown("in.c", 12345, 23456), 0);
  SetMode("in.c", 06755);
  auto keep_permissions = [this](const std::string& input, const std::string& work) {
    std::unique_ptr<TextStream> in = TextStream::OpenForReading(input);
    std::unique_ptr<TextStream> out = TextStream::OpenForWriting(context_, work);
    if (!in || !out) return false;
    out->KeepPermissionsOf(*in);
    return out->PutLine("out\n") && out->Close();
  };
  EXPECT_TRUE(keep_permissions("IN.C", "in.cnv"));
  struct stat st;
  ASSERT_EQ(::lstat("in.cnv", &st), 0);
  EXPECT_EQ(st.st_uid, 12345u);
  EXPECT_EQ(st.st_gid, 23456u);
  EXPECT_EQ(st.st_mode & 07777, 06755u);

  // Someone else, who cannot give the file away, keeps the bits but the set-IDs.
  ASSERT_EQ(::chown(".", 34567, 34567), 0);
  pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    bool ok = ::setgroups(0, nullptr) == 0 && ::setgid(34567) == 0 && ::setuid(34567) == 0;
    ok = ok && keep_permissions("in.c", "mine.cnv");
    struct stat mine;
    ok = ok && ::lstat("mine.cnv", &mine) == 0 && mine.st_uid == 34567 && mine.st_gid == 34567 &&
         (mine.st_mode & 07777) == 0755;
    ::_exit(ok ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "as another user: owner kept, set-ID bits dropped";
}

TEST_F(HostTest, ReportsAWriteFailure) {
  testsupport::FileSizeLimit full(1024);
  const std::string lines[] = {std::string(1030, 'x') + "\n", std::string(100000, 'x') + "\n"};
  for (const std::string& line : lines) {
    std::unique_ptr<TextStream> stream = TextStream::OpenForWriting(context_, "full.cnv");
    ASSERT_NE(stream, nullptr);
    bool put = stream->PutLine(line);
    bool closed = stream->Close();
    EXPECT_FALSE(put && closed) << "line of " << line.size() << " characters";
    EXPECT_FALSE(stream->PutLine("more\n")) << "a failed stream stays failed";
  }
  // A failure shows on the line that reaches the file, or at the close.
  std::unique_ptr<TextStream> stream = TextStream::OpenForWriting(context_, "full.cnv");
  ASSERT_NE(stream, nullptr);
  EXPECT_FALSE(stream->PutLine(std::string(100000, 'x')));
  EXPECT_FALSE(stream->PutLine("more\n"));
  EXPECT_EQ(fs::file_size("full.cnv"), 1024u);
}

TEST_F(HostTest, ReportsAReadFailure) {
  // Reading /proc/self/mem at offset 0 fails with EIO.
  std::unique_ptr<TextStream> stream = TextStream::OpenForReading("/proc/self/mem");
  if (!stream) GTEST_SKIP() << "no /proc/self/mem";
  std::string line;
  EXPECT_FALSE(stream->GetLine(line));
  EXPECT_TRUE(stream->ReadFailed());
  EXPECT_FALSE(stream->GetLine(line));
}

// Two files compare equal exactly when every byte and the length agree,
// past the first read and at its edges as well.
TEST_F(HostTest, SameBytesComparesEveryByteAndTheLength) {
  const std::string big = [] {
    std::string text;
    for (int k = 0; text.size() < 200000; ++k) text += "line " + std::to_string(k) + "\r\n";
    return text;
  }();
  std::string late = big;
  late[65536 + 10] ^= 1;
  std::string edge = big.substr(0, 65536);
  struct Case {
    std::string a, b;
    bool same;
  };
  const Case cases[] = {
      {"", "", true},       {"a", "a", true},         {"a", "b", false},         {"a", "ab", false},
      {"ab", "a", false},   {"", "x", false},         {big, big, true},          {big, late, false},
      {big, big + "x", false}, {big + "x", big, false}, {edge, edge, true},
      {edge, edge + std::string(1, '\0'), false},
  };
  for (const Case& c : cases) {
    WriteFile("a.txt", c.a);
    WriteFile("b.txt", c.b);
    std::unique_ptr<TextStream> a = TextStream::OpenForReading("a.txt");
    std::unique_ptr<TextStream> b = TextStream::OpenForReading("b.txt");
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(TextStream::SameBytes(*a, *b), c.same) << c.a.size() << " and " << c.b.size() << " bytes";
  }
}

}  // namespace
}  // namespace host
