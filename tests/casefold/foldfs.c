/* A file system for tests that finds names without regard to letter case,
 * as vfat, exFAT or an ext4 casefold folder does: a FUSE pass-through to a
 * backing directory in which each component of a path is looked up as
 * spelled, else in any letter case: ASCII, and the Latin-1 letters of UTF-8
 * (é and É are one name, as on ext4 casefold, exFAT or SMB). A name created where another
 * spelling exists is that other entry. Hard links and renames pass through.
 *
 *   foldfs BACKING_DIR MOUNT_POINT [FUSE options]
 *
 * FOLDFS_NO_LINKS=1 in the environment makes it refuse hard links (EPERM, as
 * vfat does); FOLDFS_NO_EXCHANGE=1 makes it refuse to swap two names
 * (EINVAL, as file systems without RENAME_EXCHANGE do); FOLDFS_NO_NOREPLACE=1
 * makes it refuse a rename that must not replace (EINVAL, as file systems
 * without RENAME_NOREPLACE, such as some SMB shares, do).
 * FOLDFS_DISTINCT_INODES=1 gives each spelling of a name an inode number of
 * its own (the FUSE library's default); FOLDFS_LIST_BOTH=1 lists each name
 * with a letter also in the other letter case, as a share may whose server
 * tells case apart.
 */
#define FUSE_USE_VERSION 31
#define _GNU_SOURCE
#include <dirent.h>
#include <errno.h>
#include <fcntl.h>
#include <fuse.h>
#include <limits.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/time.h>
#include <unistd.h>

static char backing[PATH_MAX];
static int no_links;
static int no_exchange;
static int no_noreplace;
static int distinct_inodes;
static int list_both;

/* One character of a name, folded: an ASCII letter in lower case, a
 * Latin-1 letter of UTF-8 (C3 80..9E, but the sign C3 97) as its lower case
 * (C3 A0..BE). Returns the bytes it took. */
static int fold_next(const unsigned char* s, unsigned* folded) {
  if (s[0] == 0xC3 && s[1] >= 0x80 && s[1] <= 0x9E && s[1] != 0x97) {
    *folded = 0xC300u | (unsigned)(s[1] + 0x20);
    return 2;
  }
  if (s[0] == 0xC3 && s[1] != 0) {
    *folded = 0xC300u | s[1];
    return 2;
  }
  *folded = (unsigned)(s[0] >= 'A' && s[0] <= 'Z' ? s[0] - 'A' + 'a' : s[0]);
  return 1;
}

static int fold_equal(const char* a, const char* b) {
  const unsigned char* p = (const unsigned char*)a;
  const unsigned char* q = (const unsigned char*)b;
  while (*p != 0 && *q != 0) {
    unsigned x, y;
    p += fold_next(p, &x);
    q += fold_next(q, &y);
    if (x != y) return 0;
  }
  return *p == *q;
}

/* The backing path of `path`: every component as spelled where it exists,
 * else the first entry spelled otherwise, else as given. */
static int map(const char* path, char* out) {
  if (snprintf(out, PATH_MAX, "%s", backing) >= PATH_MAX) return -ENAMETOOLONG;
  const char* p = path;
  while (*p != '\0') {
    while (*p == '/') ++p;
    if (*p == '\0') break;
    size_t length = strcspn(p, "/");
    char name[NAME_MAX + 1];
    if (length > NAME_MAX) return -ENAMETOOLONG;
    memcpy(name, p, length);
    name[length] = '\0';
    p += length;
    size_t at = strlen(out);
    if (at + 1 + length >= PATH_MAX) return -ENAMETOOLONG;
    struct stat st;
    snprintf(out + at, PATH_MAX - at, "/%s", name);
    if (lstat(out, &st) == 0) continue;
    out[at] = '\0';
    DIR* dir = opendir(out);
    const char* found = name;
    struct dirent* entry = NULL;
    if (dir != NULL) {
      while ((entry = readdir(dir)) != NULL) {
        if (fold_equal(entry->d_name, name)) {
          found = entry->d_name;
          break;
        }
      }
    }
    snprintf(out + at, PATH_MAX - at, "/%s", found);
    if (dir != NULL) closedir(dir);
  }
  return 0;
}

#define MAP(path, name)           \
  char name[PATH_MAX];            \
  do {                            \
    int mapped = map(path, name); \
    if (mapped != 0) return mapped; \
  } while (0)

static int result(int value) { return value < 0 ? -errno : 0; }

static void* fold_init(struct fuse_conn_info* conn, struct fuse_config* cfg) {
  (void)conn;
  cfg->use_ino = !distinct_inodes; /* st_ino from the backing file: two spellings, one inode */
  cfg->entry_timeout = 0;
  cfg->attr_timeout = 0;
  cfg->negative_timeout = 0;
  return NULL;
}

static int fold_getattr(const char* path, struct stat* st, struct fuse_file_info* fi) {
  if (fi != NULL) return result(fstat((int)fi->fh, st));
  MAP(path, real);
  return result(lstat(real, st));
}

static int fold_readdir(const char* path, void* buf, fuse_fill_dir_t fill, off_t offset, struct fuse_file_info* fi,
                        enum fuse_readdir_flags flags) {
  (void)offset;
  (void)fi;
  (void)flags;
  MAP(path, real);
  DIR* dir = opendir(real);
  if (dir == NULL) return -errno;
  struct dirent* entry;
  while ((entry = readdir(dir)) != NULL) {
    struct stat st;
    memset(&st, 0, sizeof st);
    st.st_ino = entry->d_ino;
    st.st_mode = (mode_t)DTTOIF(entry->d_type);
    if (fill(buf, entry->d_name, &st, 0, 0) != 0) break;
    if (!list_both || entry->d_name[0] == '.') continue;
    char other[NAME_MAX + 1];
    snprintf(other, sizeof other, "%s", entry->d_name);
    for (char* c = other; *c != '\0'; ++c) {
      if (*c >= 'a' && *c <= 'z') {
        *c = (char)(*c - 'a' + 'A');
      } else if (*c >= 'A' && *c <= 'Z') {
        *c = (char)(*c - 'A' + 'a');
      }
    }
    if (strcmp(other, entry->d_name) != 0 && fill(buf, other, &st, 0, 0) != 0) break;
  }
  closedir(dir);
  return 0;
}

static int fold_open(const char* path, struct fuse_file_info* fi) {
  MAP(path, real);
  int fd = open(real, fi->flags);
  if (fd < 0) return -errno;
  fi->fh = (uint64_t)fd;
  return 0;
}

static int fold_create(const char* path, mode_t mode, struct fuse_file_info* fi) {
  MAP(path, real);
  int fd = open(real, fi->flags, mode);
  if (fd < 0) return -errno;
  fi->fh = (uint64_t)fd;
  return 0;
}

static int fold_read(const char* path, char* buf, size_t size, off_t offset, struct fuse_file_info* fi) {
  (void)path;
  ssize_t got = pread((int)fi->fh, buf, size, offset);
  return got < 0 ? -errno : (int)got;
}

static int fold_write(const char* path, const char* buf, size_t size, off_t offset, struct fuse_file_info* fi) {
  (void)path;
  ssize_t put = pwrite((int)fi->fh, buf, size, offset);
  return put < 0 ? -errno : (int)put;
}

static int fold_release(const char* path, struct fuse_file_info* fi) {
  (void)path;
  close((int)fi->fh);
  return 0;
}

static int fold_fsync(const char* path, int datasync, struct fuse_file_info* fi) {
  (void)path;
  return result(datasync ? fdatasync((int)fi->fh) : fsync((int)fi->fh));
}

static int fold_unlink(const char* path) {
  MAP(path, real);
  return result(unlink(real));
}

static int fold_mkdir(const char* path, mode_t mode) {
  MAP(path, real);
  return result(mkdir(real, mode));
}

static int fold_rmdir(const char* path) {
  MAP(path, real);
  return result(rmdir(real));
}

static int fold_rename(const char* from, const char* to, unsigned int flags) {
  if (no_exchange && (flags & RENAME_EXCHANGE) != 0) return -EINVAL;
  if (no_noreplace && (flags & RENAME_NOREPLACE) != 0) return -EINVAL;
  MAP(from, real_from);
  MAP(to, real_to);
  return result(renameat2(AT_FDCWD, real_from, AT_FDCWD, real_to, flags));
}

static int fold_link(const char* from, const char* to) {
  if (no_links) return -EPERM;
  MAP(from, real_from);
  MAP(to, real_to);
  return result(link(real_from, real_to));
}

static int fold_symlink(const char* target, const char* path) {
  MAP(path, real);
  return result(symlink(target, real));
}

static int fold_readlink(const char* path, char* buf, size_t size) {
  MAP(path, real);
  ssize_t length = readlink(real, buf, size - 1);
  if (length < 0) return -errno;
  buf[length] = '\0';
  return 0;
}

static int fold_chmod(const char* path, mode_t mode, struct fuse_file_info* fi) {
  if (fi != NULL) return result(fchmod((int)fi->fh, mode));
  MAP(path, real);
  return result(chmod(real, mode));
}

static int fold_chown(const char* path, uid_t uid, gid_t gid, struct fuse_file_info* fi) {
  if (fi != NULL) return result(fchown((int)fi->fh, uid, gid));
  MAP(path, real);
  return result(lchown(real, uid, gid));
}

static int fold_truncate(const char* path, off_t size, struct fuse_file_info* fi) {
  if (fi != NULL) return result(ftruncate((int)fi->fh, size));
  MAP(path, real);
  return result(truncate(real, size));
}

static int fold_utimens(const char* path, const struct timespec times[2], struct fuse_file_info* fi) {
  if (fi != NULL) return result(futimens((int)fi->fh, times));
  MAP(path, real);
  return result(utimensat(AT_FDCWD, real, times, AT_SYMLINK_NOFOLLOW));
}

static int fold_statfs(const char* path, struct statvfs* st) {
  MAP(path, real);
  return result(statvfs(real, st));
}

static const struct fuse_operations operations = {
    .init = fold_init,
    .getattr = fold_getattr,
    .readdir = fold_readdir,
    .open = fold_open,
    .create = fold_create,
    .read = fold_read,
    .write = fold_write,
    .release = fold_release,
    .fsync = fold_fsync,
    .unlink = fold_unlink,
    .mkdir = fold_mkdir,
    .rmdir = fold_rmdir,
    .rename = fold_rename,
    .link = fold_link,
    .symlink = fold_symlink,
    .readlink = fold_readlink,
    .chmod = fold_chmod,
    .chown = fold_chown,
    .truncate = fold_truncate,
    .utimens = fold_utimens,
    .statfs = fold_statfs,
};

int main(int argc, char* argv[]) {
  if (argc < 3 || realpath(argv[1], backing) == NULL) {
    fprintf(stderr, "usage: foldfs BACKING_DIR MOUNT_POINT [FUSE options]\n");
    return 2;
  }
  no_links = getenv("FOLDFS_NO_LINKS") != NULL;
  no_exchange = getenv("FOLDFS_NO_EXCHANGE") != NULL;
  no_noreplace = getenv("FOLDFS_NO_NOREPLACE") != NULL;
  distinct_inodes = getenv("FOLDFS_DISTINCT_INODES") != NULL;
  list_both = getenv("FOLDFS_LIST_BOTH") != NULL;
  argv[1] = argv[0];
  return fuse_main(argc - 1, argv + 1, &operations, NULL);
}
