// Files: host files behind the 16-bit file calls, named by handles of our own so that a wrong
// handle never closes a descriptor the layer uses elsewhere.
#include <win16/kernel.h>

#include "handle_table.h"
#include "host_path.h"
#include "modules.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <system_error>

namespace fs = std::filesystem;

namespace platform {
namespace {

class HostFile {
 public:
  explicit HostFile(int fd) : fd_(fd) {}
  ~HostFile() {
    if (fd_ >= 0) ::close(fd_);
  }
  HostFile(const HostFile&) = delete;
  HostFile& operator=(const HostFile&) = delete;

  bool Close() {
    int fd = fd_;
    fd_ = -1;
    return ::close(fd) == 0;
  }

  // Reads or writes until the count is done, the file ends or an error comes.
  long Transfer(void* buffer, std::size_t bytes, bool writing) {
    std::size_t done = 0;
    auto* bytePointer = static_cast<char*>(buffer);
    while (done < bytes) {
      ssize_t now = writing ? ::write(fd_, bytePointer + done, bytes - done)
                            : ::read(fd_, bytePointer + done, bytes - done);
      if (now < 0 && errno == EINTR) continue;
      if (now < 0) return -1;
      if (now == 0) break;
      done += static_cast<std::size_t>(now);
    }
    return static_cast<long>(done);
  }

  LONG Seek(LONG offset, int origin) {
    static constexpr int kWhence[] = {SEEK_SET, SEEK_CUR, SEEK_END};
    if (origin < 0 || origin > 2) return HFILE_ERROR;
    off_t position = ::lseek(fd_, offset, kWhence[origin]);
    return position < 0 || position > 0x7FFFFFFF ? HFILE_ERROR : static_cast<LONG>(position);
  }

 private:
  int fd_;
};

// DOS handles 0 to 4 belong to the standard devices, so ours start at 5. Never destroyed:
// code still running while the process exits may use it.
HandleTable<HostFile>& Files() {
  static auto* files = new HandleTable<HostFile>(5);
  return *files;
}

HFILE Adopt(int fd) {
  if (fd < 0) return HFILE_ERROR;
  HFILE file = Files().Add(std::make_shared<HostFile>(fd));
  return file == 0 ? HFILE_ERROR : file;
}

int OpenFlags(UINT mode) {
  switch (mode & 3) {
    case OF_WRITE: return O_WRONLY;
    case OF_READWRITE: return O_RDWR;
    default: return O_RDONLY;
  }
}

HFILE OpenHost(const fs::path& path, int flags) {
  return Adopt(::open(path.c_str(), flags | O_CLOEXEC, 0666));
}

// The DOS error of the last failed host call, as OFSTRUCT reports it.
WORD DosError() {
  switch (errno) {
    case ENOENT: return 2;
    case ENOTDIR: return 3;
    case EMFILE:
    case ENFILE: return 4;
    case EACCES:
    case EPERM:
    case EISDIR:
    case EROFS: return 5;
    default: return 31;
  }
}

std::shared_ptr<HostFile> Find(HFILE file) {
  return file > 0 && file <= 0xFFFF ? Files().Find(static_cast<WORD>(file)) : nullptr;
}

bool FillPathName(OFSTRUCT& info, const fs::path& path) {
  std::string text = path.string();
  if (text.size() >= sizeof info.szPathName) return false;
  std::memcpy(info.szPathName, text.c_str(), text.size() + 1);
  return true;
}

HFILE OpenFileAt(const fs::path& path, UINT mode) {
  if (mode & OF_DELETE) return ::unlink(path.c_str()) == 0 ? 1 : HFILE_ERROR;
  if (mode & OF_CREATE) {
    int access = (mode & 3) == OF_READ ? O_RDWR : OpenFlags(mode);
    return OpenHost(path, access | O_CREAT | O_TRUNC);
  }
  HFILE file = OpenHost(path, OpenFlags(mode));
  if (file != HFILE_ERROR && (mode & OF_EXIST)) _lclose(file);
  return file;
}

}  // namespace
}  // namespace platform

using namespace platform;

// OF_PARSE only fills the path; OF_EXIST opens and closes and answers the handle it had;
// OF_DELETE answers 1. A path too long for szPathName fails with error 3.
HFILE OpenFile(LPCSTR name, OFSTRUCT* info, UINT mode) {
  OFSTRUCT scratch{};
  OFSTRUCT& record = info ? *info : scratch;
  record = OFSTRUCT{};
  record.cBytes = static_cast<BYTE>(std::min<std::size_t>(sizeof(OFSTRUCT), 0xFF));
  record.fFixedDisk = 1;
  if (!name || !*name) {
    record.nErrCode = 2;
    return HFILE_ERROR;
  }
  fs::path path = ResolveHostPath(name);
  std::error_code error;
  fs::path absolute = fs::absolute(path, error).lexically_normal();
  if (error || !FillPathName(record, absolute)) {
    record.nErrCode = 3;
    return HFILE_ERROR;
  }
  if (mode & OF_PARSE) return 0;
  HFILE file = OpenFileAt(path, mode);
  if (file == HFILE_ERROR) record.nErrCode = DosError();
  return file;
}

HFILE _lopen(LPCSTR path, int mode) {
  if (!path) return HFILE_ERROR;
  return OpenHost(ResolveHostPath(path), OpenFlags(static_cast<UINT>(mode)));
}

// The attribute is not kept: every file is created as a normal one.
HFILE _lcreat(LPCSTR path, int) {
  if (!path) return HFILE_ERROR;
  return OpenHost(ResolveHostPath(path), O_RDWR | O_CREAT | O_TRUNC);
}

UINT _lread(HFILE file, void* buffer, UINT bytes) {
  auto host = Find(file);
  long done = host ? host->Transfer(buffer, bytes, false) : -1;
  return done < 0 ? static_cast<UINT>(HFILE_ERROR) : static_cast<UINT>(done);
}

UINT _lwrite(HFILE file, const void* buffer, UINT bytes) {
  auto host = Find(file);
  long done = host ? host->Transfer(const_cast<void*>(buffer), bytes, true) : -1;
  return done < 0 ? static_cast<UINT>(HFILE_ERROR) : static_cast<UINT>(done);
}

LONG _hread(HFILE file, void* buffer, LONG bytes) {
  auto host = Find(file);
  if (!host || bytes < 0) return HFILE_ERROR;
  return static_cast<LONG>(host->Transfer(buffer, static_cast<std::size_t>(bytes), false));
}

LONG _hwrite(HFILE file, const void* buffer, LONG bytes) {
  auto host = Find(file);
  if (!host || bytes < 0) return HFILE_ERROR;
  return static_cast<LONG>(host->Transfer(const_cast<void*>(buffer), static_cast<std::size_t>(bytes), true));
}

LONG _llseek(HFILE file, LONG offset, int origin) {
  auto host = Find(file);
  return host ? host->Seek(offset, origin) : HFILE_ERROR;
}

HFILE _lclose(HFILE file) {
  if (file <= 0 || file > 0xFFFF) return HFILE_ERROR;
  auto host = Files().Remove(static_cast<WORD>(file));
  return host && host->Close() ? 0 : HFILE_ERROR;
}

namespace {

fs::path TemporaryDirectory() {
  const char* tmp = std::getenv("TMPDIR");
  if (tmp && *tmp) return tmp;
  std::error_code error;
  fs::create_directories(SettingsDirectory(), error);
  return SettingsDirectory();
}

std::string TemporaryName(LPCSTR prefix, UINT unique) {
  char hex[8];
  std::snprintf(hex, sizeof hex, "%04X", unique);
  return std::string(prefix ? prefix : "").substr(0, 3) + hex + ".TMP";
}

bool CopyName(const fs::path& path, LPSTR buffer) {
  std::string text = path.string();
  if (text.size() >= OFS_MAXPATHNAME) return false;
  std::memcpy(buffer, text.c_str(), text.size() + 1);
  return true;
}

}  // namespace

// With unique 0 the file is created here, exclusively and private to the user, under a number
// nobody holds; a given number only forms the name, as callers that pick their own expect.
// The buffer holds OFS_MAXPATHNAME characters; 0 means no name could be had.
UINT GetTempFileName(BYTE, LPCSTR prefix, UINT unique, LPSTR tempFileName) {
  if (!tempFileName) return 0;
  fs::path directory = TemporaryDirectory();
  if (unique != 0) return CopyName(directory / TemporaryName(prefix, unique), tempFileName) ? unique : 0;
  std::random_device seed;
  std::minstd_rand numbers(seed());
  for (int attempt = 0; attempt < 0x10000; ++attempt) {
    UINT number = static_cast<UINT>(numbers() % 0xFFFF + 1);
    fs::path path = directory / TemporaryName(prefix, number);
    if (!CopyName(path, tempFileName)) return 0;
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd >= 0) {
      ::close(fd);
      return number;
    }
    if (errno != EEXIST) break;
  }
  tempFileName[0] = '\0';
  return 0;
}
