/* A preload library that makes the N-th file call on the user's files fail
 * or kills the process there, for testing what a failure at any point leaves
 * on disk.
 *
 *   INCWRAP_FAULT_AT=N        the call to hit (1 = the first)
 *   INCWRAP_FAULT=ENOSPC|EIO|EACCES|KILL|STOP
 *                             STOP: the process stops itself (SIGSTOP) at the
 *                             hit, and the call, once continued, goes through
 *   INCWRAP_FAULT_LOG=FILE    where "fired N CALL PATH" is appended on a hit
 *   INCWRAP_FAULT_CALL=NAME   count only calls of this name (open, write, ...)
 *   INCWRAP_FAULT_PATH=END    count only calls on paths ending in END, and on
 *                             descriptors opened on them
 *
 * Counted: open, read, write, fsync, close, rename, link, unlink, chmod and
 * chown calls, in their *at and f* forms, on paths inside the working
 * directory (relative ones, or absolute ones below it) and on descriptors
 * opened there. The loader's and the C library's own files are not counted.
 *
 * Streams: stdio reads and writes a descriptor from inside the C library,
 * where no preloaded symbol is seen, so a stream made by fopen or fdopen on a
 * counted descriptor is remade with fopencookie, whose read, write and close
 * come through here. fileno gives such a stream's descriptor back. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <errno.h>
#include <fcntl.h>
#include <limits.h>
#include <signal.h>
#include <stdarg.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

/* Descriptors at or above this number are never tracked, so calls on them are not counted. */
#define MAX_FDS 1024
/* Slots in the stream table; a stream made while all are taken is still returned, but fileno
   cannot find its descriptor here. */
#define MAX_STREAMS 64

/* Number of the counted call to hit; 0 when INCWRAP_FAULT_AT is unset or not a number, and since
   the count starts at 1, no call then fires. */
static long fault_at;
/* errno given to the failing call when the mode is neither KILL nor STOP. */
static int fault_errno;
static int fault_kill;
static int fault_stop;
static const char* only_call;
static const char* only_path;
/* Running count of the calls that passed the name and path filters; only these can be hit. */
static long calls;
/* Working directory, read once at load; absolute paths below it count as the user's. */
static char cwd[PATH_MAX];
static size_t cwd_length;
static const char* log_path;
/* Per descriptor: 1 while it is open on a counted path, cleared at close. */
static char counted_fd[MAX_FDS];
/* Read by hit_fd, so that descriptor calls obey the same path filter as the open that made them. */
static char path_fd[MAX_FDS]; /* opened on a path that INCWRAP_FAULT_PATH names */

/* Maps each stream made by cookie_stream to its descriptor so that fileno can answer; a NULL
   stream marks a free slot. */
static struct {
  FILE* stream;
  int fd;
} streams[MAX_STREAMS];

/* Looks up the next definition of `name` after this library, which is the C library's own, and
   aborts rather than return a null function. */
static void* real(const char* name) {
  void* function = dlsym(RTLD_NEXT, name);
  if (function == NULL) abort();
  return function;
}

/* Runs at load, before the program's main, so every setting is in place before the first wrapped
   call. */
__attribute__((constructor)) static void init(void) {
  const char* at = getenv("INCWRAP_FAULT_AT");
  const char* mode = getenv("INCWRAP_FAULT");
  log_path = getenv("INCWRAP_FAULT_LOG");
  only_call = getenv("INCWRAP_FAULT_CALL");
  only_path = getenv("INCWRAP_FAULT_PATH");
  fault_at = at != NULL ? atol(at) : 0;
  /* No mode given means KILL; any unknown mode falls through to EACCES. */
  if (mode == NULL || strcmp(mode, "KILL") == 0) {
    fault_kill = 1;
  } else if (strcmp(mode, "STOP") == 0) {
    fault_stop = 1;
  } else if (strcmp(mode, "ENOSPC") == 0) {
    fault_errno = ENOSPC;
  } else if (strcmp(mode, "EIO") == 0) {
    fault_errno = EIO;
  } else {
    fault_errno = EACCES;
  }
  /* A raw syscall; on failure cwd_length stays 0, and no absolute path then counts as inside. */
  if (syscall(SYS_getcwd, cwd, sizeof cwd) > 0) cwd_length = strlen(cwd);
}

static int inside_cwd(const char* path) {
  if (path == NULL) return 0;
  /* Every relative path counts, whatever directory it resolves against. */
  if (path[0] != '/') return 1;
  /* Needs the whole prefix and a slash after it: with cwd /tmp/t, /tmp/t/a.c counts, but
     /tmp/tx/a.c and /tmp/t itself do not; a cwd of / (length 1) lets no absolute path count. */
  return cwd_length > 1 && strncmp(path, cwd, cwd_length) == 0 && path[cwd_length] == '/';
}

static int counted(int fd) { return fd >= 0 && fd < MAX_FDS && counted_fd[fd]; }

/* Appends one log line with raw syscalls, so writing the log neither passes through these wrappers
   nor adds to the count. */
static void note(const char* call, const char* path) {
  if (log_path == NULL) return;
  int fd = (int)syscall(SYS_openat, AT_FDCWD, log_path, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
  if (fd < 0) return;
  char line[PATH_MAX + 64];
  int length = snprintf(line, sizeof line, "fired %ld %s %s\n", calls, call, path != NULL ? path : "-");
  if (length > 0) syscall(SYS_write, fd, line, (size_t)length);
  syscall(SYS_close, fd);
}

/* True for every path when no filter is set, else when the path ends in only_path: with END a.c,
   both sub/a.c and ba.c match. */
static int path_named(const char* path) {
  if (only_path == NULL) return 1;
  size_t length = strlen(path), end = strlen(only_path);
  return length >= end && strcmp(path + length - end, only_path) == 0;
}

/* Counts one call on a path or descriptor `named` by INCWRAP_FAULT_PATH;
 * true when it is the one to fail (errno is then set). */
static int hit_named(const char* call, const char* path, int named) {
  /* The name filter comes before the count, so with INCWRAP_FAULT_CALL=write the number N counts
     writes only. */
  if (only_call != NULL && strcmp(call, only_call) != 0) return 0;
  if (!named) return 0;
  /* Only calls that passed both filters are counted, and the hit is the one equal to fault_at, so
     at most one call fires per process. */
  if (++calls != fault_at) return 0;
  /* The log line is written first, so it exists even when the process is killed next. */
  note(call, path);
  if (fault_kill) {
    /* SIGKILL ends the process here, so the errno below is not reached in KILL mode. */
    syscall(SYS_kill, getpid(), SIGKILL);
  }
  if (fault_stop) {
    syscall(SYS_kill, getpid(), SIGSTOP);
    /* Once the process is continued, returning 0 lets the caller go on with the real call. */
    return 0;
  }
  errno = fault_errno;
  return 1;
}

static int hit(const char* call, const char* path) { return hit_named(call, path, path_named(path)); }

static char fd_name[32];
/* Formats fdN into one static buffer, so each call overwrites the last name; it only has to last
   until note has logged it. */
static const char* name_of(int fd) {
  snprintf(fd_name, sizeof fd_name, "fd%d", fd);
  return fd_name;
}

/* Callers check counted(fd) first, which keeps fd within path_fd. */
static int hit_fd(const char* call, int fd) { return hit_named(call, name_of(fd), path_fd[fd]); }

/* ---- descriptors ---- */

static int open_counted(const char* call, int dirfd, const char* path, int flags, mode_t mode) {
  /* Only opens resolved against the working directory or given an absolute path count; an openat
     relative to another directory descriptor passes through uncounted. */
  int user = (dirfd == AT_FDCWD || path[0] == '/') && inside_cwd(path);
  /* The hit comes before the real open, so a failed open creates and truncates nothing. */
  if (user && hit(call, path)) return -1;
  /* A raw syscall, so the real open does not enter these wrappers again. */
  int fd = (int)syscall(SYS_openat, dirfd, path, flags, mode);
  if (fd < 0) return -1;
  if (user && fd < MAX_FDS) {
    counted_fd[fd] = 1;
    path_fd[fd] = (char)path_named(path);
  }
  return fd;
}

static mode_t mode_argument(int flags, va_list args) {
  /* The mode argument is there only with O_CREAT or O_TMPFILE; it is read as int because variadic
     arguments are promoted. */
  return (flags & (O_CREAT | O_TMPFILE)) ? (mode_t)va_arg(args, int) : 0;
}

/* open and its three siblings all count under the one name open, both for INCWRAP_FAULT_CALL and
   in the log. */
int open(const char* path, int flags, ...) {
  va_list args;
  va_start(args, flags);
  mode_t mode = mode_argument(flags, args);
  va_end(args);
  return open_counted("open", AT_FDCWD, path, flags, mode);
}

int open64(const char* path, int flags, ...) {
  va_list args;
  va_start(args, flags);
  mode_t mode = mode_argument(flags, args);
  va_end(args);
  return open_counted("open", AT_FDCWD, path, flags, mode);
}

int openat(int dirfd, const char* path, int flags, ...) {
  va_list args;
  va_start(args, flags);
  mode_t mode = mode_argument(flags, args);
  va_end(args);
  return open_counted("open", dirfd, path, flags, mode);
}

int openat64(int dirfd, const char* path, int flags, ...) {
  va_list args;
  va_start(args, flags);
  mode_t mode = mode_argument(flags, args);
  va_end(args);
  return open_counted("open", dirfd, path, flags, mode);
}

static ssize_t read_counted(int fd, void* buffer, size_t size) {
  if (counted(fd) && hit_fd("read", fd)) return -1;
  return (ssize_t)syscall(SYS_read, fd, buffer, size);
}

static ssize_t write_counted(int fd, const void* buffer, size_t size) {
  if (counted(fd) && hit_fd("write", fd)) return -1;
  return (ssize_t)syscall(SYS_write, fd, buffer, size);
}

/* A failing close still releases the descriptor, as on Linux. */
static int close_counted(int fd) {
  /* The count and the choice to fail are made before the real close, while the descriptor is still
     marked. */
  int fail = counted(fd) && hit_fd("close", fd);
  /* Unmarked before closing, so a later open that reuses the number starts untracked unless it is
     counted again. */
  if (fd >= 0 && fd < MAX_FDS) counted_fd[fd] = 0;
  int result = (int)syscall(SYS_close, fd);
  if (fail) {
    /* Set again after the real close, so that call cannot replace the injected errno. */
    errno = fault_errno;
    return -1;
  }
  return result;
}

ssize_t read(int fd, void* buffer, size_t size) { return read_counted(fd, buffer, size); }

/* pread and pread64 both count under the name read. */
static ssize_t pread_counted(int fd, void* buffer, size_t size, off_t offset) {
  if (counted(fd) && hit_fd("read", fd)) return -1;
  return (ssize_t)syscall(SYS_pread64, fd, buffer, size, offset);
}

ssize_t pread(int fd, void* buffer, size_t size, off_t offset) { return pread_counted(fd, buffer, size, offset); }
ssize_t pread64(int fd, void* buffer, size_t size, off_t offset) { return pread_counted(fd, buffer, size, offset); }
ssize_t write(int fd, const void* buffer, size_t size) { return write_counted(fd, buffer, size); }
int close(int fd) { return close_counted(fd); }

/* fsync and fdatasync share the name fsync; fchmod and fchown below count as chmod and chown. */
int fsync(int fd) {
  if (counted(fd) && hit_fd("fsync", fd)) return -1;
  return ((int (*)(int))real("fsync"))(fd);
}

int fdatasync(int fd) {
  if (counted(fd) && hit_fd("fsync", fd)) return -1;
  return ((int (*)(int))real("fdatasync"))(fd);
}

int fchmod(int fd, mode_t mode) {
  if (counted(fd) && hit_fd("chmod", fd)) return -1;
  return ((int (*)(int, mode_t))real("fchmod"))(fd, mode);
}

int fchown(int fd, uid_t owner, gid_t group) {
  if (counted(fd) && hit_fd("chown", fd)) return -1;
  return ((int (*)(int, uid_t, gid_t))real("fchown"))(fd, owner, group);
}

/* ---- streams ---- */

static ssize_t cookie_read(void* cookie, char* buffer, size_t size) {
  /* The cookie is the descriptor itself, cast to a pointer by cookie_stream. */
  return read_counted((int)(long)cookie, buffer, size);
}

static ssize_t cookie_write(void* cookie, const char* buffer, size_t size) {
  ssize_t written = write_counted((int)(long)cookie, buffer, size);
  return written < 0 ? -1 : written;
}

/* Seeks are never counted; the new offset goes back through *offset, as fopencookie expects. */
static int cookie_seek(void* cookie, off64_t* offset, int whence) {
  off64_t result = (off64_t)syscall(SYS_lseek, (int)(long)cookie, *offset, whence);
  if (result < 0) return -1;
  *offset = result;
  return 0;
}

static int cookie_close(void* cookie) {
  int fd = (int)(long)cookie;
  /* Frees every slot for this descriptor before the counted close, so fileno no longer reports it. */
  for (int i = 0; i < MAX_STREAMS; ++i) {
    if (streams[i].stream != NULL && streams[i].fd == fd) streams[i].stream = NULL;
  }
  return close_counted(fd);
}

static FILE* cookie_stream(int fd, const char* mode) {
  cookie_io_functions_t io = {cookie_read, cookie_write, cookie_seek, cookie_close};
  FILE* stream = fopencookie((void*)(long)fd, mode, io);
  if (stream == NULL) return NULL;
  /* With all slots taken, the stream is still returned, but unregistered. */
  for (int i = 0; i < MAX_STREAMS; ++i) {
    if (streams[i].stream == NULL) {
      streams[i].stream = stream;
      streams[i].fd = fd;
      break;
    }
  }
  return stream;
}

FILE* fdopen(int fd, const char* mode) {
  /* Only descriptors already marked by open_counted get a cookie stream; all others go to the C
     library's fdopen. */
  if (counted(fd)) return cookie_stream(fd, mode);
  return ((FILE * (*)(int, const char*)) real("fdopen"))(fd, mode);
}

static FILE* fopen_counted(const char* path, const char* mode) {
  /* Paths outside the working directory use the C library's fopen and are not counted. */
  if (!inside_cwd(path)) return ((FILE * (*)(const char*, const char*)) real("fopen"))(path, mode);
  /* Mode to flags, for example: r+ gives O_RDWR, w gives O_WRONLY|O_CREAT|O_TRUNC, a+ gives
     O_RDWR|O_CREAT|O_APPEND, and re gives O_RDONLY|O_CLOEXEC. */
  int flags = strchr(mode, '+') ? O_RDWR : (mode[0] == 'r' ? O_RDONLY : O_WRONLY);
  if (mode[0] == 'w') flags |= O_CREAT | O_TRUNC;
  if (mode[0] == 'a') flags |= O_CREAT | O_APPEND;
  if (strchr(mode, 'e')) flags |= O_CLOEXEC;
  if (strchr(mode, 'x')) flags |= O_EXCL;
  /* 0666 before the umask, as fopen uses when it creates a file; this open is the one that is
     counted. */
  int fd = open_counted("open", AT_FDCWD, path, flags, 0666);
  if (fd < 0) return NULL;
  FILE* stream = cookie_stream(fd, mode);
  /* The descriptor is closed through the counted close, which can itself be hit. */
  if (stream == NULL) close_counted(fd);
  return stream;
}

FILE* fopen(const char* path, const char* mode) { return fopen_counted(path, mode); }
FILE* fopen64(const char* path, const char* mode) { return fopen_counted(path, mode); }

static int stream_fd(FILE* stream) {
  for (int i = 0; i < MAX_STREAMS; ++i) {
    if (streams[i].stream == stream) return streams[i].fd;
  }
  /* -2 marks "not found", since -1 is a value the real fileno can return. */
  return -2;
}

int fileno(FILE* stream) {
  int fd = stream_fd(stream);
  /* Streams not in the table, including ones left unregistered, get the C library's answer. */
  return fd != -2 ? fd : ((int (*)(FILE*))real("fileno"))(stream);
}

int fileno_unlocked(FILE* stream) {
  int fd = stream_fd(stream);
  return fd != -2 ? fd : ((int (*)(FILE*))real("fileno_unlocked"))(stream);
}

/* ---- names ---- */

static int user_path(int dirfd, const char* path) { return (dirfd == AT_FDCWD || path[0] == '/') && inside_cwd(path); }

int rename(const char* from, const char* to) {
  /* Counted when either name is inside the working directory, but the path filter and the log use
     only `from`. */
  if ((inside_cwd(from) || inside_cwd(to)) && hit("rename", from)) return -1;
  return ((int (*)(const char*, const char*))real("rename"))(from, to);
}

int renameat(int from_dir, const char* from, int to_dir, const char* to) {
  if ((user_path(from_dir, from) || user_path(to_dir, to)) && hit("rename", from)) return -1;
  return ((int (*)(int, const char*, int, const char*))real("renameat"))(from_dir, from, to_dir, to);
}

int renameat2(int from_dir, const char* from, int to_dir, const char* to, unsigned int flags) {
  if ((user_path(from_dir, from) || user_path(to_dir, to)) && hit("rename", from)) return -1;
  return ((int (*)(int, const char*, int, const char*, unsigned int))real("renameat2"))(from_dir, from, to_dir, to,
                                                                                       flags);
}

int link(const char* from, const char* to) {
  if ((inside_cwd(from) || inside_cwd(to)) && hit("link", from)) return -1;
  return ((int (*)(const char*, const char*))real("link"))(from, to);
}

int linkat(int from_dir, const char* from, int to_dir, const char* to, int flags) {
  if ((user_path(from_dir, from) || user_path(to_dir, to)) && hit("link", from)) return -1;
  return ((int (*)(int, const char*, int, const char*, int))real("linkat"))(from_dir, from, to_dir, to, flags);
}

int unlink(const char* path) {
  if (inside_cwd(path) && hit("unlink", path)) return -1;
  return ((int (*)(const char*))real("unlink"))(path);
}

int unlinkat(int dirfd, const char* path, int flags) {
  if (user_path(dirfd, path) && hit("unlink", path)) return -1;
  return ((int (*)(int, const char*, int))real("unlinkat"))(dirfd, path, flags);
}

/* remove counts under the name unlink, like unlink and unlinkat. */
int remove(const char* path) {
  if (inside_cwd(path) && hit("unlink", path)) return -1;
  return ((int (*)(const char*))real("remove"))(path);
}

int chmod(const char* path, mode_t mode) {
  if (inside_cwd(path) && hit("chmod", path)) return -1;
  return ((int (*)(const char*, mode_t))real("chmod"))(path, mode);
}

int fchmodat(int dirfd, const char* path, mode_t mode, int flags) {
  if (user_path(dirfd, path) && hit("chmod", path)) return -1;
  return ((int (*)(int, const char*, mode_t, int))real("fchmodat"))(dirfd, path, mode, flags);
}

int chown(const char* path, uid_t owner, gid_t group) {
  if (inside_cwd(path) && hit("chown", path)) return -1;
  return ((int (*)(const char*, uid_t, gid_t))real("chown"))(path, owner, group);
}

/* lchown counts under the name chown. */
int lchown(const char* path, uid_t owner, gid_t group) {
  if (inside_cwd(path) && hit("chown", path)) return -1;
  return ((int (*)(const char*, uid_t, gid_t))real("lchown"))(path, owner, group);
}

int fchownat(int dirfd, const char* path, uid_t owner, gid_t group, int flags) {
  if (user_path(dirfd, path) && hit("chown", path)) return -1;
  return ((int (*)(int, const char*, uid_t, gid_t, int))real("fchownat"))(dirfd, path, owner, group, flags);
}
