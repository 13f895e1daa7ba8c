// The file operations of a conversion and nothing else, as a yardstick for
// incwrap: for every regular file of DIR whose name ends in ".c" (any case),
// in the order the directory lists them: read it in 64 KiB blocks, turn LF
// into CR LF (one memchr for each newline, one memcpy for each line), write
// NAME.cnv a block at a time, give it the input's mode, rename the input to
// NAME.bak, rename NAME.cnv to the input. No parsing, no checks beyond the
// calls' own results: the least a conversion can cost.
//
// Two other installations show what keeping NAME.C present at every moment
// costs: --gapless removes an old NAME.BAK, links NAME.C to NAME.BAK and
// renames NAME.cnv over NAME.C (incwrap's changes, in its order); --exchange
// does the same removal and link, then exchanges NAME.cnv and NAME.C in one
// renameat2 and removes NAME.cnv, which then names the old text.
// --started is --exchange with each work file's writeback started
// (sync_file_range, SYNC_FILE_RANGE_WRITE) before its installation, as
// ext4 starts it for a file renamed over another; --batched writes every
// work file of DIR first, starts the writeback of each, waits for all of
// them once, then installs each as --exchange does (what a flush before the
// installations costs, as package managers flush).
//
//   incwrap_baseline [--gapless | --exchange | --started | --batched] DIR
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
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

// How the converted text takes the input's place.
enum class Installation {
  kRenames,   // the input to NAME.bak, then NAME.cnv to the input
  kGapless,   // NAME.bak linked to the input, then NAME.cnv renamed over it
  kExchange,  // NAME.bak linked to the input, then NAME.cnv and the input exchanged
  kStarted,   // as kExchange, the work file's writeback started first
  kBatched,   // every work file written, flushed once, then each as kExchange
};

// Makes BACKUP a second name of INPUT, removing an old BACKUP first.
bool LinkBackup(const std::string& input, const std::string& backup) {
  if (::unlink(backup.c_str()) != 0 && errno != ENOENT) return false;
  return ::link(input.c_str(), backup.c_str()) == 0;
}

bool Install(const std::string& input, const std::string& work, const std::string& backup, Installation how) {
  switch (how) {
    case Installation::kRenames:
      return ::rename(input.c_str(), backup.c_str()) == 0 && ::rename(work.c_str(), input.c_str()) == 0;
    case Installation::kGapless:
      return LinkBackup(input, backup) && ::rename(work.c_str(), input.c_str()) == 0;
    case Installation::kExchange:
    case Installation::kStarted:
    case Installation::kBatched:
      // After the exchange WORK names the old text, which BACKUP keeps.
      return LinkBackup(input, backup) &&
             ::renameat2(AT_FDCWD, work.c_str(), AT_FDCWD, input.c_str(), RENAME_EXCHANGE) == 0 &&
             ::unlink(work.c_str()) == 0;
  }
  return false;
}

std::string Stem(const std::string& input) { return input.substr(0, input.size() - 2); }

// Writes NAME.cnv; installs it unless the installation is batched.
bool Convert(const std::string& input, Installation how, Buffers& buffers) {
  std::string work = Stem(input) + ".cnv";
  int in = ::open(input.c_str(), O_RDONLY | O_CLOEXEC);
  if (in < 0) return false;
  struct stat st;
  int out = ::fstat(in, &st) == 0 ? ::open(work.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666) : -1;
  bool done = out >= 0 && CopyWithCrLf(in, out, buffers) && ::fchmod(out, st.st_mode & 07777) == 0;
  if (done && (how == Installation::kStarted || how == Installation::kBatched)) {
    done = ::sync_file_range(out, 0, 0, SYNC_FILE_RANGE_WRITE) == 0;
  }
  if (out >= 0 && ::close(out) != 0) done = false;
  ::close(in);
  return done && (how == Installation::kBatched || Install(input, work, Stem(input) + ".bak", how));
}

// The batched installations: one wait for every work file's writeback,
// then each installed.
bool InstallBatch(const std::vector<std::string>& inputs) {
  for (const std::string& input : inputs) {
    int work = ::open((Stem(input) + ".cnv").c_str(), O_RDONLY | O_CLOEXEC);
    bool waited = work >= 0 && ::sync_file_range(work, 0, 0, SYNC_FILE_RANGE_WAIT_BEFORE | SYNC_FILE_RANGE_WRITE |
                                                               SYNC_FILE_RANGE_WAIT_AFTER) == 0;
    if (work >= 0) ::close(work);
    if (!waited) return false;
  }
  for (const std::string& input : inputs) {
    if (!Install(input, Stem(input) + ".cnv", Stem(input) + ".bak", Installation::kBatched)) return false;
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  Installation how = Installation::kRenames;
  if (argc == 3 && std::strcmp(argv[1], "--gapless") == 0) {
    how = Installation::kGapless;
  } else if (argc == 3 && std::strcmp(argv[1], "--exchange") == 0) {
    how = Installation::kExchange;
  } else if (argc == 3 && std::strcmp(argv[1], "--started") == 0) {
    how = Installation::kStarted;
  } else if (argc == 3 && std::strcmp(argv[1], "--batched") == 0) {
    how = Installation::kBatched;
  } else if (argc != 2) {
    std::fprintf(stderr, "usage: incwrap_baseline [--gapless | --exchange | --started | --batched] DIR\n");
    return 2;
  }
  const char* dir = argv[argc - 1];
  // Names relative to DIR, as a run in it would use them.
  if (::chdir(dir) != 0) {
    std::perror(dir);
    return 1;
  }
  Buffers buffers;
  std::vector<std::string> sources = ListSources();
  for (const std::string& name : sources) {
    if (!Convert(name, how, buffers)) {
      std::perror(name.c_str());
      return 1;
    }
  }
  if (how == Installation::kBatched && !InstallBatch(sources)) {
    std::perror("batched installation");
    return 1;
  }
  return 0;
}
