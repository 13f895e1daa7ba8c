// Writes a corpus of C sources for the benchmark, the same bytes for the same
// arguments on every machine.
//
//   incwrap_corpus DIR --files N (--lines M | --bytes B) [--seed S]
//                  [--none F] [--listed F] [--nested F] [--wrapped F]
//
// Files DIR/f0000000.c ... (DIR is created). A share --none of the files has
// no listed include at all; each other file opens with a block of 8 includes
// in which a slot is a listed header with chance --listed, one nested two
// conditionals deep with chance --nested (left alone, with a warning, at
// -d=1), one already wrapped by an earlier run with chance --wrapped (the
// wrap of the bundled WRAPPER.TXT; left alone at -d=1) and else an unlisted
// header. Every such file has at least one plain listed include, so it
// changes; --none 0 makes the variant with listed includes in every file,
// where every file changes. The body is ordinary code with comments, #define
// lines, balanced #ifdef blocks and now and then a line longer than 254
// characters. Lines end in LF.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace {

// SplitMix64: fixed arithmetic, so the corpus does not depend on the
// standard library's distributions.
class Random {
 public:
  explicit Random(std::uint64_t seed) : state_(seed) {}
  std::uint64_t Next() {
    std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ULL);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
    return z ^ (z >> 31);
  }
  std::uint64_t Below(std::uint64_t n) { return Next() % n; }
  double Uniform() { return static_cast<double>(Next() >> 11) * 0x1.0p-53; }
  bool Chance(double share) { return Uniform() < share; }

 private:
  std::uint64_t state_;
};

struct Settings {
  std::string dir;
  long files = 0;
  long lines = 0;
  long long bytes = 0;
  std::uint64_t seed = 1;
  double none = 0.5;
  double listed = 0.4;
  double nested = 0.1;
  double wrapped = 0.1;
};

// Headers of the bundled conversion table, and some it does not list.
const char* const kListed[] = {"unistd.h",   "sys/file.h",  "sys/ioctl.h", "sys/fcntl.h", "sys/wait.h",
                               "strings.h",  "memory.h",    "malloc.h",    "dirent.h",    "sys/time.h",
                               "termios.h",  "varargs.h"};
const char* const kDosName[] = {"io.h",     "io.h",   "io.h",  "fcntl.h", "process.h", "string.h",
                                "mem.h",    "alloc.h", "dir.h", "time.h",  "conio.h",   "stdarg.h"};
const char* const kUnlisted[] = {"stdio.h", "stdlib.h", "string.h", "errno.h", "signal.h", "ctype.h", "\"local.h\""};

constexpr std::size_t kIncludeSlots = 8;

template <std::size_t N>
const char* Pick(Random& random, const char* const (&names)[N]) {
  return names[random.Below(N)];
}

std::string Include(const char* name) {
  if (name[0] == '"') return std::string("#include ") + name + "\n";
  return std::string("#include <") + name + ">\n";
}

class FileWriter {
 public:
  FileWriter(Random& random, const Settings& settings) : random_(random), settings_(settings) {}

  std::string Make(bool has_listed) {
    text_.clear();
    lines_ = 0;
    text_ += "/* generated source for the incwrap benchmark */\n";
    ++lines_;
    IncludeBlock(has_listed);
    while (!Full()) BodyLine();
    return text_;
  }

 private:
  bool Full() const {
    if (settings_.bytes > 0) return static_cast<long long>(text_.size()) >= settings_.bytes;
    return lines_ >= settings_.lines;
  }

  void Add(const std::string& line) {
    text_ += line;
    ++lines_;
  }

  void IncludeBlock(bool has_listed) {
    std::size_t plain_slot = has_listed ? random_.Below(kIncludeSlots) : kIncludeSlots;
    for (std::size_t slot = 0; slot < kIncludeSlots; ++slot) {
      if (!has_listed) {
        Add(Include(Pick(random_, kUnlisted)));
        continue;
      }
      std::size_t which = random_.Below(std::size(kListed));
      const char* header = kListed[which];
      double kind = random_.Uniform();
      if (slot == plain_slot || kind < settings_.listed) {
        Add(Include(header));
      } else if ((kind -= settings_.listed) < settings_.nested) {
        Add("#ifdef HAVE_FEATURE_" + std::to_string(slot) + "\n");
        Add("#if defined(USE_EXTRAS)\n");
        Add(Include(header));
        Add("#endif\n");
        Add("#endif\n");
      } else if (kind - settings_.nested < settings_.wrapped) {
        Add(std::string("/* incwrap 03/07/1992  1:45pm.: ") + header + " is served by " + kDosName[which] +
            " under MS-DOS */\n");
        Add("#ifdef __MSDOS__\n");
        Add(Include(kDosName[which]));
        Add("#else\n");
        Add(Include(header));
        Add("#endif\n");
      } else {
        Add(Include(Pick(random_, kUnlisted)));
      }
    }
    Add("\n");
  }

  void BodyLine() {
    long n = static_cast<long>(random_.Below(1000));
    std::string v = std::to_string(n);
    switch (random_.Below(20)) {
      case 0:
      case 1:
        Add("\n");
        break;
      case 2:
        Add("/* step " + v + ": keep the counters in range */\n");
        break;
      case 3:
        Add("static int f" + v + "(int a, int b)\n");
        break;
      case 4:
        Add("{\n");
        break;
      case 5:
        Add("}\n");
        break;
      case 6:
        Add("#define LIMIT_" + v + " " + std::to_string(n * 7) + "\n");
        break;
      case 7:
        Add("\tif (a > " + v + ") {\n");
        break;
      case 8:
        Add("\t\treturn a - b;\n");
        break;
      case 9:
        Add("\t}\n");
        break;
      case 10:
        Add("    total += table[" + v + "] * scale;  // weighted\n");
        break;
      case 11:
        Add("    printf(\"%d items\\n\", count" + v + ");\n");
        break;
      case 12:
        // A whole conditional block, so #if and #endif stay balanced.
        Add("#ifdef OPTION_" + v + "\n");
        Add("    flags |= " + v + ";\n");
        Add("#endif\n");
        break;
      case 13:
        if (random_.Below(50) == 0) {
          Add("static const char text" + v + "[] = \"" + std::string(300 + n % 200, 'x') + "\";\n");
        } else {
          Add("static const char text" + v + "[] = \"a short string\";\n");
        }
        break;
      default:
        Add("    value" + v + " = compute(value" + v + ", " + std::to_string(n % 17) + ");\n");
        break;
    }
  }

  Random& random_;
  const Settings& settings_;
  std::string text_;
  long lines_ = 0;
};

[[noreturn]] void Usage() {
  std::fprintf(stderr,
               "usage: incwrap_corpus DIR --files N (--lines M | --bytes B) [--seed S]\n"
               "                      [--none F] [--listed F] [--nested F] [--wrapped F]\n");
  std::exit(2);
}

Settings ParseArguments(int argc, char** argv) {
  Settings settings;
  if (argc < 2) Usage();
  settings.dir = argv[1];
  for (int i = 2; i + 1 < argc; i += 2) {
    std::string option = argv[i];
    const char* value = argv[i + 1];
    if (option == "--files") {
      settings.files = std::atol(value);
    } else if (option == "--lines") {
      settings.lines = std::atol(value);
    } else if (option == "--bytes") {
      settings.bytes = std::atoll(value);
    } else if (option == "--seed") {
      settings.seed = std::strtoull(value, nullptr, 10);
    } else if (option == "--none") {
      settings.none = std::atof(value);
    } else if (option == "--listed") {
      settings.listed = std::atof(value);
    } else if (option == "--nested") {
      settings.nested = std::atof(value);
    } else if (option == "--wrapped") {
      settings.wrapped = std::atof(value);
    } else {
      Usage();
    }
  }
  if (argc % 2 != 0 || settings.files <= 0 || (settings.lines <= 0 && settings.bytes <= 0)) Usage();
  return settings;
}

}  // namespace

int main(int argc, char** argv) {
  Settings settings = ParseArguments(argc, argv);
  std::filesystem::create_directories(settings.dir);
  Random random(settings.seed);
  FileWriter writer(random, settings);
  for (long i = 0; i < settings.files; ++i) {
    char name[32];
    std::snprintf(name, sizeof name, "/f%07ld.c", i);
    std::string text = writer.Make(!random.Chance(settings.none));
    std::string path = settings.dir + name;
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr || std::fwrite(text.data(), 1, text.size(), file) != text.size() || std::fclose(file) != 0) {
      std::perror(path.c_str());
      return 1;
    }
  }
  return 0;
}
