// The plain byte I/O of an open file, which each host provides
// (textstream_linux.cc, textstream_windows.cc). The text rules on top of it
// are the same everywhere (textstream.cc).
#pragma once

#include <cstddef>
#include <vector>

namespace host::hostio {

// An open file as the host names it: a descriptor on Linux, a HANDLE on
// Windows (whose HANDLE is this pointer type).
#ifdef _WIN32
using File = void*;
constexpr File kNoFile = nullptr;
#else
using File = int;
constexpr File kNoFile = -1;
#endif

// Reads and writes go to the system in pieces of this size.
constexpr std::size_t kStreamBuffer = 64 * 1024;

// Reads up to `size` bytes: the count read, 0 at the end of the file, -1 on
// an error.
long Read(File file, char* buffer, std::size_t size);
// Reads up to `size` bytes at `offset`, leaving the file's own position
// where it was; the counts as for Read.
long ReadAt(File file, char* buffer, std::size_t size, long long offset);
// Writes some of the bytes, at least one: the count written, -1 on an error
// (a full disk).
long Write(File file, const char* data, std::size_t size);
// False when the system reports an error in closing.
bool Close(File file);
// Starts writing a file just written to disk, without waiting for it: what
// ext4 does by itself for a file renamed over another (auto_da_alloc), so
// that a swap of names that follows does not reach the disk before the
// file's blocks. Nothing where the host keeps no such delay.
void StartWriteback(File file);

// What the host learnt of a file when it opened or made it, so that it is
// not asked again: its permissions, owner and group, and for a file just
// made whether it took an access control list from its folder's default.
struct Owner {
  unsigned long mode = 0, uid = 0, gid = 0;
  bool inherited_acl = false;
  // A file made to take the permissions of the open file `listed_from`:
  // the names of that file's extended attributes, listed at the making, so
  // that GiveAttributesOf does not list them again.
  File listed_from = kNoFile;
  std::vector<char> listed_names = {};
};

// After the last write to a file given the permissions `wanted`
// (GiveAttributesOf): gives them again where a write may have cleared its
// set-ID bits. `own`: the file's own, as GiveAttributesOf left them.
void GiveOwnerAndMode(File file, const Owner& own, const Owner& wanted);
// Gives an open file what the host can give of the open file `source`,
// whose permissions, owner and group are `wanted`: those where allowed, its
// access control list and the extended attributes a user may set. What
// cannot be given is left out without a word. `own`: the file's own, kept
// up to date.
void GiveAttributesOf(File file, Owner& own, File source, const Owner& wanted);

}  // namespace host::hostio
