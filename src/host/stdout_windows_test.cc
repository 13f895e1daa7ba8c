// The report on Windows: held in a buffer of its own until 64 KiB or a flush,
// with CR LF line ends, and written to whatever standard output is then.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <string_view>

#include "host/stdout.h"
#include "support/scratch.h"

namespace host {
namespace {

// Text handed to the console as the run hands it.
void Say(std::string_view text) { console::Write(text.data(), text.size()); }

// Standard output goes to a file of the test's while it lives.
class ConsoleWindowsTest : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(console::Flush());
    saved_ = ::GetStdHandle(STD_OUTPUT_HANDLE);
    file_ = ::CreateFileA("out.txt", GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                          CREATE_ALWAYS, 0, nullptr);
    ASSERT_NE(file_, INVALID_HANDLE_VALUE);
    ::SetStdHandle(STD_OUTPUT_HANDLE, file_);
  }

  void TearDown() override {
    ::SetStdHandle(STD_OUTPUT_HANDLE, saved_);
    ::CloseHandle(file_);
  }

  std::string Written() const { return testsupport::ReadFile("out.txt"); }

  testsupport::ScratchDirectory scratch_{"console-windows", testsupport::ScratchDirectory::kEnter};
  HANDLE saved_ = nullptr;
  HANDLE file_ = INVALID_HANDLE_VALUE;
};

TEST_F(ConsoleWindowsTest, HoldsTheReportUntilFullOrFlushed) {
  const std::string report_line = "\t* 0 : #include <ж.h>\n";
  Say("FOO.C:\n");
  console::Write(report_line.data(), report_line.size());
  EXPECT_EQ(Written(), "");
  std::string line(1000, 'x');
  line += '\n';
  for (int i = 0; i < 70; ++i) console::Write(line.data(), line.size());
  std::string sent = Written();
  EXPECT_GE(sent.size(), 64u * 1024);
  const std::string start = "FOO.C:\r\n\t* 0 : #include <ж.h>\r\n";
  EXPECT_EQ(sent.substr(0, start.size()), start);
  EXPECT_TRUE(console::Flush());
  std::string all = start;
  for (int i = 0; i < 70; ++i) all += std::string(1000, 'x') + "\r\n";
  EXPECT_EQ(Written(), all);
}

TEST_F(ConsoleWindowsTest, AReportThatCannotBeWrittenFailsTheFlush) {
  HANDLE reader = nullptr, writer = nullptr;
  ASSERT_TRUE(::CreatePipe(&reader, &writer, nullptr, 0));
  ::CloseHandle(reader);
  ::SetStdHandle(STD_OUTPUT_HANDLE, writer);
  Say("lost\n");
  EXPECT_FALSE(console::Flush());
  ::CloseHandle(writer);
}

TEST_F(ConsoleWindowsTest, AFileOrPipeWaitsForAFullBufferWhenAFileIsDone) {
  Say("\nFOO.C:\n1 change(s) made.\n");
  console::PartDone();
  EXPECT_EQ(Written(), "");
  EXPECT_TRUE(console::Flush());
  EXPECT_EQ(Written(), "\r\nFOO.C:\r\n1 change(s) made.\r\n");
}

}  // namespace
}  // namespace host
