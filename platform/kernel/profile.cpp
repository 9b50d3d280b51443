// Settings files: the one INI reader and writer of the session.
#include <win16/kernel.h>

#include "host_path.h"
#include "modules.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <fstream>
#include <mutex>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

namespace fs = std::filesystem;

namespace platform {
namespace {

constexpr std::string_view kBlanks = " \t";

std::string_view Trim(std::string_view text) {
  std::size_t first = text.find_first_not_of(kBlanks);
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(kBlanks) - first + 1);
}

std::string_view TrimEnd(std::string_view text) {
  std::size_t last = text.find_last_not_of(kBlanks);
  return last == std::string_view::npos ? std::string_view{} : text.substr(0, last + 1);
}

// A value in a matching pair of quotes is read without them.
std::string_view Unquote(std::string_view value) {
  if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') &&
      value.back() == value.front())
    return value.substr(1, value.size() - 2);
  return value;
}

std::optional<std::string_view> SectionNameOf(std::string_view line) {
  line = Trim(line);
  if (line.empty() || line.front() != '[') return std::nullopt;
  line.remove_prefix(1);
  return Trim(line.substr(0, line.find(']')));
}

struct Entry {
  std::string_view key;
  std::string_view value;
};

// A line "key=value"; comment lines (";...") and lines without '=' are no entries.
std::optional<Entry> EntryOf(std::string_view line) {
  std::string_view text = Trim(line);
  std::size_t equals = text.find('=');
  if (text.empty() || text.front() == ';' || equals == std::string_view::npos) return std::nullopt;
  return Entry{Trim(text.substr(0, equals)), Trim(text.substr(equals + 1))};
}

// One settings file as lines, so that a write keeps comments, order and line ends.
class ProfileText {
 public:
  // A missing file reads as empty; a file that is there but cannot be read gives nothing, so
  // that a write never replaces what it could not see.
  static std::optional<ProfileText> Read(const fs::path& path) {
    ProfileText text;
    std::error_code error;
    if (!fs::exists(path, error)) return text;
    std::ifstream in(path, std::ios::binary);
    if (!in.is_open() || fs::is_directory(path, error)) return std::nullopt;
    std::string line;
    while (std::getline(in, line)) {
      if (!line.empty() && line.back() == '\r') {
        line.pop_back();
        text.crlf_ = true;
      }
      text.lines_.push_back(line);
    }
    return text;
  }

  std::optional<std::string> Value(std::string_view section, std::string_view key) const {
    std::size_t index = FindKey(section, key);
    if (index == npos) return std::nullopt;
    return std::string(Unquote(EntryOf(lines_[index])->value));
  }

  std::optional<std::vector<std::string>> Keys(std::string_view section) const {
    std::size_t header = FindSection(section);
    if (header == npos) return std::nullopt;
    std::vector<std::string> keys;
    for (std::size_t i = header + 1; i < SectionEnd(header); ++i)
      if (auto entry = EntryOf(lines_[i])) keys.emplace_back(entry->key);
    return keys;
  }

  // Each change answers whether the text changed.
  bool SetValue(std::string_view section, std::string_view key, std::string_view value) {
    std::string line = std::string(key) + "=" + std::string(value);
    if (std::size_t index = FindKey(section, key); index != npos) {
      line = std::string(EntryOf(lines_[index])->key) + "=" + std::string(value);
      if (lines_[index] == line) return false;
      lines_[index] = line;
      return true;
    }
    std::size_t header = FindSection(section);
    if (header == npos) {
      if (!lines_.empty() && !Trim(lines_.back()).empty()) lines_.emplace_back();
      lines_.push_back("[" + std::string(section) + "]");
      lines_.push_back(line);
      return true;
    }
    std::size_t last = SectionEnd(header);
    while (last > header + 1 && Trim(lines_[last - 1]).empty()) --last;
    lines_.insert(lines_.begin() + static_cast<std::ptrdiff_t>(last), line);
    return true;
  }

  bool DeleteKey(std::string_view section, std::string_view key) {
    std::size_t index = FindKey(section, key);
    if (index == npos) return false;
    lines_.erase(lines_.begin() + static_cast<std::ptrdiff_t>(index));
    return true;
  }

  bool DeleteSection(std::string_view section) {
    std::size_t header = FindSection(section);
    if (header == npos) return false;
    lines_.erase(lines_.begin() + static_cast<std::ptrdiff_t>(header),
                 lines_.begin() + static_cast<std::ptrdiff_t>(SectionEnd(header)));
    return true;
  }

  std::string Serialise() const {
    std::string text;
    for (const std::string& line : lines_) text += line + (crlf_ ? "\r\n" : "\n");
    return text;
  }

 private:
  static constexpr std::size_t npos = std::string::npos;

  std::size_t FindSection(std::string_view section) const {
    for (std::size_t i = 0; i < lines_.size(); ++i)
      if (auto name = SectionNameOf(lines_[i]); name && EqualNoCase(*name, section)) return i;
    return npos;
  }

  std::size_t SectionEnd(std::size_t header) const {
    std::size_t i = header + 1;
    while (i < lines_.size() && !SectionNameOf(lines_[i])) ++i;
    return i;
  }

  std::size_t FindKey(std::string_view section, std::string_view key) const {
    std::size_t header = FindSection(section);
    if (header == npos) return npos;
    for (std::size_t i = header + 1; i < SectionEnd(header); ++i)
      if (auto entry = EntryOf(lines_[i]); entry && EqualNoCase(entry->key, key)) return i;
    return npos;
  }

  std::vector<std::string> lines_;
  bool crlf_ = false;
};

// Every settings call of the session goes through here, so reads see whole writes.
std::mutex& ProfileMutex() {
  static std::mutex mutex;
  return mutex;
}

bool WriteAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    ssize_t written = ::write(fd, bytes.data(), bytes.size());
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return false;
    bytes.remove_prefix(static_cast<std::size_t>(written));
  }
  return true;
}

// The temporary files of a write to `target` are ".<name>.<pid>.<count>.tmp" beside it.
std::string TemporaryPrefix(const fs::path& target) { return "." + target.filename().string() + "."; }

bool IsTemporaryOf(const std::string& prefix, std::string_view name) {
  constexpr std::string_view kSuffix = ".tmp";
  if (!name.starts_with(prefix) || !name.ends_with(kSuffix)) return false;
  name = name.substr(prefix.size(), name.size() - prefix.size() - kSuffix.size());
  const std::size_t dot = name.find('.');
  const auto digits = [](std::string_view part) {
    return !part.empty() && std::all_of(part.begin(), part.end(), [](char c) { return c >= '0' && c <= '9'; });
  };
  return dot != std::string_view::npos && digits(name.substr(0, dot)) && digits(name.substr(dot + 1));
}

// A writer killed between making its temporary file and renaming it leaves the file behind.
// Every writer makes and renames its own while it holds the file's lock, so whatever the holder
// finds is left over.
void RemoveStaleTemporaries(const fs::path& target) {
  const std::string prefix = TemporaryPrefix(target);
  std::error_code error;
  for (const fs::directory_entry& entry : fs::directory_iterator(target.parent_path(), error))
    if (IsTemporaryOf(prefix, entry.path().filename().string())) ::unlink(entry.path().c_str());
}

bool SameFile(const struct stat& a, const struct stat& b) { return a.st_dev == b.st_dev && a.st_ino == b.st_ino; }

// The lock of one settings file across a read-modify-write, so that writers in other processes
// take turns with this one. It is a lock on the file itself; a writer renames a new file over
// the one it locked, so a lock taken on a file that is gone from its name is taken again.
class FileLock {
 public:
  explicit FileLock(const fs::path& target) : target_(target) {
    for (int attempt = 0; attempt < kAttempts && fd_ < 0; ++attempt) {
      struct stat before {};
      created_ = ::stat(target.c_str(), &before) != 0;
      const int fd = ::open(target.c_str(), O_RDONLY | O_CREAT | O_CLOEXEC, 0666);
      if (fd < 0) return;
      int locked = -1;
      while ((locked = ::flock(fd, LOCK_EX)) != 0 && errno == EINTR) {
      }
      struct stat held {}, named {};
      if (locked == 0 && ::fstat(fd, &held) == 0 && ::stat(target.c_str(), &named) == 0 && SameFile(held, named))
        fd_ = fd;
      else
        ::close(fd);
    }
  }
  ~FileLock() {
    if (fd_ >= 0) ::close(fd_);
  }
  FileLock(const FileLock&) = delete;
  FileLock& operator=(const FileLock&) = delete;

  bool Held() const { return fd_ >= 0; }
  // A write that changed nothing does not leave the empty file made for the lock.
  void Unchanged() {
    if (created_) ::unlink(target_.c_str());
  }

 private:
  static constexpr int kAttempts = 100;
  fs::path target_;
  int fd_ = -1;
  bool created_ = false;
};

// Writes a temporary file beside the target and renames it over the target, so that a crash
// leaves either the old file or the new one.
bool ReplaceFile(const fs::path& target, std::string_view bytes) {
  static std::atomic<unsigned> counter{0};
  std::string name = TemporaryPrefix(target) + std::to_string(::getpid()) + "." + std::to_string(counter++) + ".tmp";
  fs::path temporary = target.parent_path() / name;
  struct stat old {};
  bool existed = ::stat(target.c_str(), &old) == 0;
  int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
  if (fd < 0) return false;
  bool ok = (!existed || ::fchmod(fd, old.st_mode & 07777) == 0) && WriteAll(fd, bytes) &&
            ::fsync(fd) == 0;
  ok = ::close(fd) == 0 && ok;
  ok = ok && ::rename(temporary.c_str(), target.c_str()) == 0;
  if (!ok) ::unlink(temporary.c_str());
  return ok;
}

// The file a write goes to: a link is followed so that the link itself stays.
fs::path WriteTarget(LPCSTR file) {
  if (IsBareName(file)) {
    std::error_code error;
    fs::create_directories(SettingsDirectory(), error);
  }
  fs::path path = ResolveSettingsFile(file);
  std::error_code error;
  fs::path real = fs::canonical(path, error);
  return error ? path : real;
}

int CopyString(std::string_view text, LPSTR buffer, int size) {
  if (!buffer || size <= 0) return 0;
  std::size_t count = std::min(text.size(), static_cast<std::size_t>(size - 1));
  if (count > 0) std::memcpy(buffer, text.data(), count);
  buffer[count] = '\0';
  return static_cast<int>(count);
}

// NUL-separated, ending in two NULs; a list that does not fit is cut and still ends so.
int CopyList(const std::vector<std::string>& names, LPSTR buffer, int size) {
  if (!buffer || size <= 0) return 0;
  if (size == 1) return buffer[0] = '\0', 0;
  std::size_t room = static_cast<std::size_t>(size - 2);
  std::size_t used = 0;
  for (const std::string& name : names) {
    if (used + name.size() + 1 > room) {
      std::memcpy(buffer + used, name.data(), room - used);
      buffer[room] = buffer[room + 1] = '\0';
      return static_cast<int>(room);
    }
    std::memcpy(buffer + used, name.c_str(), name.size() + 1);
    used += name.size() + 1;
  }
  buffer[used] = '\0';
  if (used == 0) buffer[1] = '\0';
  return static_cast<int>(used);
}

bool IsLineSafe(LPCSTR text) { return !text || std::strpbrk(text, "\r\n") == nullptr; }

// Names that would read back as something else are refused rather than written.
bool IsWritable(LPCSTR section, LPCSTR key, LPCSTR value) {
  return IsLineSafe(section) && IsLineSafe(key) && IsLineSafe(value) &&
         !std::strchr(section, ']') && (!key || (!std::strchr(key, '=') && !Trim(key).starts_with(';')));
}

}  // namespace
}  // namespace platform

using namespace platform;

int GetPrivateProfileString(LPCSTR section, LPCSTR key, LPCSTR defaultValue, LPSTR buffer,
                            int size, LPCSTR file) {
  std::string_view fallback = TrimEnd(defaultValue ? defaultValue : "");
  if (!section || !file) return CopyString(fallback, buffer, size);
  std::lock_guard guard(ProfileMutex());
  ProfileText text = ProfileText::Read(ResolveSettingsFile(file)).value_or(ProfileText{});
  if (!key) {
    auto keys = text.Keys(Trim(section));
    return keys ? CopyList(*keys, buffer, size) : CopyString(fallback, buffer, size);
  }
  auto value = text.Value(Trim(section), Trim(key));
  return value ? CopyString(*value, buffer, size) : CopyString(fallback, buffer, size);
}

// Leading digits make the number; a value that is not one (a sign included) gives 0.
UINT GetPrivateProfileInt(LPCSTR section, LPCSTR key, int defaultValue, LPCSTR file) {
  char value[32];
  if (!key || GetPrivateProfileString(section, key, "", value, sizeof value, file) == 0)
    return static_cast<UINT>(defaultValue);
  DWORD number = 0;
  for (const char* digit = value; *digit >= '0' && *digit <= '9'; ++digit)
    number = number * 10 + static_cast<DWORD>(*digit - '0');
  return static_cast<UINT>(number);
}

BOOL WritePrivateProfileString(LPCSTR section, LPCSTR key, LPCSTR value, LPCSTR file) {
  if (!section || !file || !*file || !IsWritable(section, key, value)) return FALSE;
  std::lock_guard guard(ProfileMutex());
  fs::path target = WriteTarget(file);
  FileLock lock(target);
  if (!lock.Held()) return FALSE;
  RemoveStaleTemporaries(target);
  std::optional<ProfileText> read = ProfileText::Read(target);
  if (!read) return FALSE;
  ProfileText& text = *read;
  bool changed = !key     ? text.DeleteSection(Trim(section))
                 : !value ? text.DeleteKey(Trim(section), Trim(key))
                          : text.SetValue(Trim(section), Trim(key), value);
  if (!changed) {
    lock.Unchanged();
    return TRUE;
  }
  return ReplaceFile(target, text.Serialise());
}

namespace {
constexpr LPCSTR kDesktopSettings = "WIN.INI";
}

int GetProfileString(LPCSTR section, LPCSTR key, LPCSTR defaultValue, LPSTR buffer, int size) {
  return GetPrivateProfileString(section, key, defaultValue, buffer, size, kDesktopSettings);
}

UINT GetProfileInt(LPCSTR section, LPCSTR key, int defaultValue) {
  return GetPrivateProfileInt(section, key, defaultValue, kDesktopSettings);
}

BOOL WriteProfileString(LPCSTR section, LPCSTR key, LPCSTR value) {
  return WritePrivateProfileString(section, key, value, kDesktopSettings);
}
