// The file operations of a conversion and nothing else, as a yardstick for
// incwrap: for every regular file of DIR whose name ends in ".c" (any case),
// in the order the directory lists them: read it in 64 KiB blocks, turn LF
// into CR LF (one memchr for each newline, one memcpy for each line), write
// NAME.cnv a block at a time, give it the input's mode, rename the input to
// NAME.bak, rename NAME.cnv to the input. No parsing, no checks beyond the
// calls' own results: the least a conversion can cost.
//
//   incwrap_baseline DIR
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr std::size_t kBlock = 64 * 1024;

bool HasCExtension(const char* name) {
  std::size_t length = std::strlen(name);
  return length > 2 && name[length - 2] == '.' && (name[length - 1] == 'c' || name[length - 1] == 'C');
}

std::vector<std::string> ListSources() {
  std::vector<std::string> names;
  DIR* handle = ::opendir(".");
  if (handle == nullptr) return names;
  while (const dirent* entry = ::readdir(handle)) {
    if (entry->d_type != DT_REG && entry->d_type != DT_UNKNOWN) continue;
    if (HasCExtension(entry->d_name)) names.emplace_back(entry->d_name);
  }
  ::closedir(handle);
  return names;
}

bool WriteAll(int fd, const char* data, std::size_t size) {
  while (size > 0) {
    ssize_t written = ::write(fd, data, size);
    if (written < 0) return false;
    data += written;
    size -= static_cast<std::size_t>(written);
  }
  return true;
}

// The buffers of the copy, kept from file to file: a block read and its
// converted text, at most twice as long.
struct Buffers {
  std::vector<char> block = std::vector<char>(kBlock);
  std::vector<char> converted = std::vector<char>(2 * kBlock);
};

// Copies `in` to `out` with each LF written as CR LF.
bool CopyWithCrLf(int in, int out, Buffers& buffers) {
  for (;;) {
    ssize_t got = ::read(in, buffers.block.data(), buffers.block.size());
    if (got < 0) return false;
    if (got == 0) return true;
    char* to = buffers.converted.data();
    const char* p = buffers.block.data();
    const char* end = p + got;
    while (p < end) {
      const char* newline = static_cast<const char*>(std::memchr(p, '\n', static_cast<std::size_t>(end - p)));
      const char* stop = newline != nullptr ? newline : end;
      std::memcpy(to, p, static_cast<std::size_t>(stop - p));
      to += stop - p;
      p = stop;
      if (newline != nullptr) {
        *to++ = '\r';
        *to++ = '\n';
        ++p;
      }
    }
    if (!WriteAll(out, buffers.converted.data(), static_cast<std::size_t>(to - buffers.converted.data()))) {
      return false;
    }
  }
}

bool Convert(const std::string& input, Buffers& buffers) {
  std::string stem = input.substr(0, input.size() - 2);
  std::string work = stem + ".cnv";
  std::string backup = stem + ".bak";
  int in = ::open(input.c_str(), O_RDONLY | O_CLOEXEC);
  if (in < 0) return false;
  struct stat st;
  int out = ::fstat(in, &st) == 0 ? ::open(work.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666) : -1;
  bool done = out >= 0 && CopyWithCrLf(in, out, buffers) && ::fchmod(out, st.st_mode & 07777) == 0;
  if (out >= 0 && ::close(out) != 0) done = false;
  ::close(in);
  return done && ::rename(input.c_str(), backup.c_str()) == 0 && ::rename(work.c_str(), input.c_str()) == 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: incwrap_baseline DIR\n");
    return 2;
  }
  // Names relative to DIR, as a run in it would use them.
  if (::chdir(argv[1]) != 0) {
    std::perror(argv[1]);
    return 1;
  }
  Buffers buffers;
  for (const std::string& name : ListSources()) {
    if (!Convert(name, buffers)) {
      std::perror(name.c_str());
      return 1;
    }
  }
  return 0;
}
