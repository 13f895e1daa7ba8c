// The files of text streams on Windows: opening them, and their plain byte
// I/O through handles.
#include <windows.h>

#include <algorithm>
#include <memory>
#include <string>

#include "host/internal/host_windows_paths.h"
#include "host/internal/hostio.h"
#include "host/signals.h"
#include "host/links.h"
#include "host/textstream.h"

namespace host {

using namespace windows_host;

namespace {

// Gone, or never there: a directory stays, and so does a file that cannot
// be removed.
bool RemoveOldWorkFile(const std::string& path) {
  return DeleteEntry(path) || !Exists(AttributesOf(path));
}

}  // namespace

std::unique_ptr<TextStream> TextStream::OpenForReading(const std::string& path) {
  if (path.empty() || IsDeviceName(path)) return nullptr;
  return OpenRegular(path);
}

// The file system finds the name in any case itself: nothing to save here.
std::unique_ptr<TextStream> TextStream::OpenListedForReading(Context& /*context*/, const std::string& path) {
  return OpenForReading(path);
}
std::unique_ptr<TextStream> TextStream::OpenExactForReading(Context& /*context*/, const std::string& path) {
  return OpenForReading(path);
}

// A file another program holds without sharing reading is waited for as an
// installation waits for a holder.
std::unique_ptr<TextStream> TextStream::OpenRegular(const std::string& host) {
  Handle handle(INVALID_HANDLE_VALUE);
  WhileHeld([&] {
    handle.reset(::CreateFileW(HostPath(host).c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                               OPEN_EXISTING, FILE_FLAG_SEQUENTIAL_SCAN, nullptr));
    return handle.valid();
  }, IsSharingFailure);
  // Each of the handle's facts asked once: its kind, its attributes, its state.
  BY_HANDLE_FILE_INFORMATION info;
  if (!handle.valid() || ::GetFileType(handle.get()) != FILE_TYPE_DISK ||
      !::GetFileInformationByHandle(handle.get(), &info) || Has(info.dwFileAttributes, FILE_ATTRIBUTE_DIRECTORY)) {
    return nullptr;
  }
  FILE_BASIC_INFO basic;
  bool times = ::GetFileInformationByHandleEx(handle.get(), FileBasicInfo, &basic, sizeof basic);
  // What Windows keeps of a file's permissions: whether it is read-only.
  std::unique_ptr<TextStream> stream(new TextStream(handle.release(), info.dwFileAttributes & FILE_ATTRIBUTE_READONLY));
  if (times) stream->opened_ = StateFrom(info, basic);
  return stream;
}

std::unique_ptr<TextStream> TextStream::OpenForWriting(Context& context, const std::string& path,
                                                       bool replace_existing, const TextStream* /*like*/,
                                                       const FileState* former) {
  if (path.empty() || IsDeviceName(path)) return nullptr;
  if (replace_existing && !(former ? RemoveExactIfStill(context, path, *former) : RemoveOldWorkFile(path))) {
    return nullptr;
  }
  // An interruption between making the file and noting it would leave it.
  InterruptGuard making;
  // CREATE_NEW fails on anything at the name, a link put there meanwhile too.
  Handle handle(::CreateFileW(HostPath(path).c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_NEW,
                              FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!handle.valid()) {
    // Something is there already, which the caller asks about again: what
    // the folder's listing showed is no longer taken as known (MayExist).
    DWORD error = ::GetLastError();
    if (!replace_existing && (error == ERROR_FILE_EXISTS || error == ERROR_ALREADY_EXISTS)) ForgetListing(context);
    return nullptr;
  }
  windows_host::RemoveOnInterrupt(path, handle.get());
  return std::unique_ptr<TextStream>(new TextStream(handle.release()));
}

namespace hostio {

// An interruption ends the run here, between two pieces.
long Read(File file, char* buffer, std::size_t size) {
  EndIfInterrupted();
  DWORD got = 0;
  DWORD wanted = static_cast<DWORD>(std::min<std::size_t>(size, MAXDWORD));
  if (!::ReadFile(file, buffer, wanted, &got, nullptr)) return -1;
  return static_cast<long>(got);
}

long Write(File file, const char* data, std::size_t size) {
  EndIfInterrupted();
  DWORD put = 0;
  DWORD wanted = static_cast<DWORD>(std::min<std::size_t>(size, MAXDWORD));
  if (!::WriteFile(file, data, wanted, &put, nullptr) || put == 0) return -1;
  return static_cast<long>(put);
}

// A read at an offset moves the file pointer of a handle opened for plain
// reads too: it is put back, so that the stream reading on is not disturbed.
long ReadAt(File file, char* buffer, std::size_t size, long long offset) {
  EndIfInterrupted();
  HANDLE handle = file;
  LARGE_INTEGER zero{}, position{};
  if (!::SetFilePointerEx(handle, zero, &position, FILE_CURRENT)) return -1;
  OVERLAPPED at{};
  at.Offset = static_cast<DWORD>(static_cast<unsigned long long>(offset) & 0xFFFFFFFFULL);
  at.OffsetHigh = static_cast<DWORD>(static_cast<unsigned long long>(offset) >> 32);
  DWORD got = 0;
  DWORD wanted = static_cast<DWORD>(std::min<std::size_t>(size, MAXDWORD));
  BOOL read = ::ReadFile(handle, buffer, wanted, &got, &at);
  DWORD error = read ? ERROR_SUCCESS : ::GetLastError();
  ::SetFilePointerEx(handle, position, nullptr, FILE_BEGIN);
  if (!read) return error == ERROR_HANDLE_EOF ? 0 : -1;
  return static_cast<long>(got);
}

bool Close(File file) {
  ClosingFile(file);
  return ::CloseHandle(file) != 0;
}

// The system's replace service installs the file: no swap of names to
// order it against.
void StartWriteback(File /*file*/) {}

// Windows has no owner or group to give, and the read-only attribute comes
// with the installation (InstallWithBackup): until then the work file can be
// removed like any other.
void GiveOwnerAndMode(File /*file*/, const Owner& /*own*/, const Owner& /*wanted*/) {}

// The installation gives the work file the input's identity, access list
// and attributes with it (InstallWithBackup): nothing to give here.
void GiveAttributesOf(File /*file*/, Owner& /*own*/, File /*source*/, const Owner& /*wanted*/) {}

}  // namespace hostio

}  // namespace host
