// The file operations of a conversion and nothing else, as a yardstick for
// incwrap: for every regular file of DIR whose name ends in ".c" (any case),
// in byte order: read it, turn LF into CR LF, write NAME.cnv, give it the
// input's mode, rename the input to NAME.bak, rename NAME.cnv to the input.
//
//   incwrap_baseline DIR
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr std::size_t kBlock = 64 * 1024;

bool HasCExtension(const char* name) {
  std::size_t length = std::char_traits<char>::length(name);
  return length > 2 && name[length - 2] == '.' && (name[length - 1] == 'c' || name[length - 1] == 'C');
}

std::vector<std::string> ListSources(const std::string& dir) {
  std::vector<std::string> names;
  DIR* handle = ::opendir(dir.c_str());
  if (handle == nullptr) return names;
  while (const dirent* entry = ::readdir(handle)) {
    if (entry->d_type != DT_REG && entry->d_type != DT_UNKNOWN) continue;
    if (HasCExtension(entry->d_name)) names.emplace_back(entry->d_name);
  }
  ::closedir(handle);
  std::sort(names.begin(), names.end());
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

// Copies `in` to `out` with each LF written as CR LF.
bool CopyWithCrLf(int in, int out) {
  std::vector<char> block(kBlock);
  std::string converted;
  converted.reserve(2 * kBlock);
  for (;;) {
    ssize_t got = ::read(in, block.data(), block.size());
    if (got < 0) return false;
    if (got == 0) return true;
    converted.clear();
    const char* p = block.data();
    const char* end = p + got;
    while (const char* newline = static_cast<const char*>(std::memchr(p, '\n', static_cast<std::size_t>(end - p)))) {
      converted.append(p, newline);
      converted.append("\r\n", 2);
      p = newline + 1;
    }
    converted.append(p, end);
    if (!WriteAll(out, converted.data(), converted.size())) return false;
  }
}

bool Convert(const std::string& dir, const std::string& name) {
  std::string input = dir + "/" + name;
  std::string stem = input.substr(0, input.size() - 2);
  std::string work = stem + ".cnv";
  std::string backup = stem + ".bak";
  int in = ::open(input.c_str(), O_RDONLY | O_CLOEXEC);
  if (in < 0) return false;
  struct stat st;
  int out = ::fstat(in, &st) == 0 ? ::open(work.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666) : -1;
  bool done = out >= 0 && CopyWithCrLf(in, out) && ::fchmod(out, st.st_mode & 07777) == 0;
  ::close(in);
  if (out >= 0 && ::close(out) != 0) done = false;
  return done && ::rename(input.c_str(), backup.c_str()) == 0 && ::rename(work.c_str(), input.c_str()) == 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: incwrap_baseline DIR\n");
    return 2;
  }
  for (const std::string& name : ListSources(argv[1])) {
    if (!Convert(argv[1], name)) {
      std::perror(name.c_str());
      return 1;
    }
  }
  return 0;
}
