/*
 * Tests ProvenWraps on whole files held as vectors of lines. The parameterised suite runs each
 * ProofCase against one fixed table, the wrapper that WrapperOf builds from kWrapper, and the
 * case's letter-case option, and expects a wrap count or nothing. Wrap builds the lines an earlier
 * run would have written for unistd.h, and Join splices them between the original's own lines. A
 * separate test uses a wrapper whose first line reads like the include itself, so one original
 * line has two readings and both must be followed.
 */
#include "rewrite/wrapproof.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "support/wrappertext.h"

namespace {

using Lines = std::vector<std::string>;

using testsupport::WrapperOf;

// $DATE and $TIME sit in a quoted string outside any comment, so only their being free lets a wrap
// dated another day still prove.
const Lines kWrapper = {"#define WRAPPED \"$DATE $TIME\"\n", "#ifdef __MSDOS__\n", "#include <$MSDOSNAME>\n",
                        "#else\n", "#include <$UNIXNAME>\n", "#endif\n"};

// The wrap an earlier run wrote for unistd.h, naming `dos` and dated `date`.
Lines Wrap(const std::string& dos, const std::string& date = "01/02/1990", const std::string& end = "\n") {
  // The time stays fixed; only the DOS name, the date and the line end vary. Passing "\r\n" as
  // `end` gives a file whose line ends changed since, which ProvenWraps leaves aside.
  return {"#define WRAPPED \"" + date + " 11:59pm.\"" + end, "#ifdef __MSDOS__" + end, "#include <" + dos + ">" + end,
          "#else" + end, "#include <unistd.h>" + end, "#endif" + end};
}

// Concatenates the parts in order; no parts give no lines.
Lines Join(std::initializer_list<Lines> parts) {
  Lines joined;
  for (const Lines& part : parts) joined.insert(joined.end(), part.begin(), part.end());
  return joined;
}

// `wraps` is nothing where `converted` is not `original` with wraps; `ignorecase` sets -i for the
// case.
struct ProofCase {
  const char* what;
  Lines original;
  Lines converted;
  std::optional<long> wraps;
  bool ignorecase = false;
};

// Names each instantiated case by `what` in the test output.
void PrintTo(const ProofCase& c, std::ostream* os) { *os << c.what; }

class ProvenWrapsTest : public testing::TestWithParam<ProofCase> {};

TEST_P(ProvenWrapsTest, TellsWhetherTheFileIsTheOriginalWithWraps) {
  const ProofCase& c = GetParam();
  // The DOS name is free in the shape, so the second unistd.h entry's never.h changes nothing;
  // sys/time.h is listed but never included.
  ConversionTable table = {{"sys/time.h", "time.h"}, {"unistd.h", "io.h"}, {"unistd.h", "never.h"}};
  WrapperText wrapper = WrapperOf(kWrapper);
  Options options;
  options.IgnoreCase = c.ignorecase;
  EXPECT_EQ(ProvenWraps(c.original, c.converted, table, wrapper, options), c.wraps);
}

const Lines kOriginal = {"int a;\n", "#include <unistd.h>\n", "int b;\n"};

INSTANTIATE_TEST_SUITE_P(
    Files, ProvenWrapsTest,
    testing::Values(
        ProofCase{"the same lines, no wrap", kOriginal, kOriginal, 0},
        ProofCase{"the include wrapped", kOriginal, Join({{"int a;\n"}, Wrap("io.h"), {"int b;\n"}}), 1},
        ProofCase{"wrapped for a DOS name the table no longer gives", kOriginal,
                  Join({{"int a;\n"}, Wrap("dos.h"), {"int b;\n"}}), 1},
        ProofCase{"wrapped on another day", kOriginal,
                  Join({{"int a;\n"}, Wrap("io.h", "12/31/2025"), {"int b;\n"}}), 1},
        ProofCase{"line ends changed since", kOriginal,
                  Join({{"int a;\r\n"}, Wrap("io.h", "01/02/1990", "\r\n"), {"int b;"}}), 1},
        ProofCase{"a line edited since", kOriginal, Join({{"int a;\n"}, Wrap("io.h"), {"int c;\n"}}), std::nullopt},
        ProofCase{"a line added since", kOriginal, Join({{"int a;\n"}, Wrap("io.h"), {"int b;\n", "x\n"}}),
                  std::nullopt},
        ProofCase{"a line gone", kOriginal, Join({{"int a;\n"}, Wrap("io.h")}), std::nullopt},
        ProofCase{"a wrap line edited", kOriginal,
                  [] {
                    Lines lines = Join({{"int a;\n"}, Wrap("io.h"), {"int b;\n"}});
                    // Index 4 is the wrap's "#else" line: index 0 is "int a;" and the wrap spans
                    // indexes 1 to 6.
                    lines[4] = "#elif X\n";
                    return lines;
                  }(),
                  std::nullopt},
        ProofCase{"a wrap where the original has none of its include", {"int a;\n", "int b;\n"},
                  Join({{"int a;\n"}, Wrap("io.h"), {"int b;\n"}}), std::nullopt},
        ProofCase{"the wrap of an unlisted header", {"#include <stdio.h>\n"},
                  {"#define WRAPPED \"1 2\"\n", "#ifdef __MSDOS__\n", "#include <io.h>\n", "#else\n",
                   "#include <stdio.h>\n", "#endif\n"},
                  std::nullopt},
        ProofCase{"one include wrapped, one left", Join({kOriginal, {"#include <unistd.h>\n"}}),
                  Join({{"int a;\n"}, Wrap("io.h"), {"int b;\n", "#include <unistd.h>\n"}}), 1},
        ProofCase{"two wraps", Join({kOriginal, kOriginal}),
                  Join({{"int a;\n"}, Wrap("io.h"), {"int b;\n", "int a;\n"}, Wrap("dos.h"), {"int b;\n"}}), 2},
        ProofCase{"the include's tail after the wrap", {"#  include <unistd.h> /* posix */\n"},
                  Join({Wrap("io.h"), {std::string(22, ' ') + "/* posix */\n"}}), 1},
        ProofCase{"the include's tail missing", {"#  include <unistd.h> /* posix */\n"}, Wrap("io.h"), std::nullopt},
        ProofCase{"a header in another letter case, without -i", {"#include <UNISTD.H>\n"}, Wrap("io.h"),
                  std::nullopt},
        ProofCase{"a header in another letter case, with -i", {"#include <UNISTD.H>\n"}, Wrap("IO.H"), 1, true},
        ProofCase{"an empty original and file", {}, {}, 0}));

// A wrapper whose first line is the include itself: the include line of
// the file can be the original's own line or the start of a wrap; both are
// followed.
TEST(ProvenWrapsAmbiguityTest, FollowsEveryReading) {
  ConversionTable table = {{"unistd.h", "io.h"}};
  WrapperText wrapper = WrapperOf({"#include <$UNIXNAME>\n", "#include <$MSDOSNAME>\n"});
  Options options;
  Lines original = {"#include <unistd.h>\n", "#include <io.h>\n", "#include <unistd.h>\n"};
  // The wrap reading of the first include reaches index 2, where "#include <unistd.h>" is not the
  // original's io.h line, so only the plain reading reaches the end, with no wrap.
  EXPECT_EQ(ProvenWraps(original, original, table, wrapper, options), 0);
  // The first include wrapped: its wrap's second line reads as the
  // original's second line would.
  Lines converted = {"#include <unistd.h>\n", "#include <io.h>\n", "#include <io.h>\n", "#include <unistd.h>\n"};
  EXPECT_EQ(ProvenWraps(original, converted, table, wrapper, options), 1);
  converted = {"#include <unistd.h>\n", "#include <io.h>\n", "#include <dos.h>\n", "#include <unistd.h>\n"};
  // The plain reading needs io.h at index 2 and the wrap reading needs it at index 1, so dos.h
  // there leaves neither reading to carry on.
  EXPECT_EQ(ProvenWraps(original, converted, table, wrapper, options), std::nullopt);
  converted = {"#include <unistd.h>\n", "#include <dos.h>\n", "#include <io.h>\n", "#include <unistd.h>\n"};
  // Only the wrap reading survives: dos.h is the wrap's free DOS name, and the plain reading fails
  // on it at index 1.
  EXPECT_EQ(ProvenWraps(original, converted, table, wrapper, options), 1);
}

}  // namespace
