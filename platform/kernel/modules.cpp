// The module loader: the suite's libraries and programs are shared objects loaded by name.
#include <win16/kernel.h>
#include <win16/user.h>

#include "handle_table.h"
#include "host_path.h"
#include "modules.h"
#include "symbol_table.h"

#include <dlfcn.h>
#include <link.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <mutex>
#include <string>
#include <system_error>
#include <vector>

namespace fs = std::filesystem;

namespace platform {
namespace {

// The error codes of LoadLibrary, as the original numbers them.
constexpr HINSTANCE kFileNotFound = 2;
constexpr HINSTANCE kInvalidModule = 11;
constexpr HINSTANCE kStartFailed = 20;

class Module {
 public:
  Module(void* native, fs::path path) : native_(native), path_(std::move(path)) {}
  ~Module() { ::dlclose(native_); }
  Module(const Module&) = delete;
  Module& operator=(const Module&) = delete;

  void* Native() const { return native_; }
  const fs::path& Path() const { return path_; }
  int references = 1;  // guarded by the loader lock

  template <class Proc>
  Proc Entry(const char* name) {
    return reinterpret_cast<Proc>(Find(name));
  }

  // An exact match first; then any of the module's own exports whose name differs in case.
  void* Find(const char* name) {
    if (void* exact = OwnSymbol(name)) return exact;
    std::call_once(exportsRead_, [this] { exports_ = ExportedNames(path_); });
    for (const std::string& candidate : exports_)
      if (EqualNoCase(candidate, name))
        if (void* found = OwnSymbol(candidate.c_str())) return found;
    return nullptr;
  }

 private:
  // dlsym also searches the module's dependencies; only the module's own symbols count here.
  void* OwnSymbol(const char* name) const {
    void* symbol = ::dlsym(native_, name);
    if (!symbol) return nullptr;
    Dl_info info;
    link_map* owner = nullptr;
    link_map* self = nullptr;
    if (!::dladdr1(symbol, &info, reinterpret_cast<void**>(&owner), RTLD_DL_LINKMAP) ||
        ::dlinfo(native_, RTLD_DI_LINKMAP, &self) != 0)
      return nullptr;
    return owner == self ? symbol : nullptr;
  }

  void* native_;
  fs::path path_;
  std::once_flag exportsRead_;
  std::vector<std::string> exports_;
};

// Module handles start at 32, so that every code below 32 is an error. The table is never
// destroyed, so that no module is unmapped under a thread still running it at exit.
HandleTable<Module>& Modules() {
  static auto* modules = new HandleTable<Module>(32);
  return *modules;
}

// Loads and unloads one at a time, as the original loader did; a library's start-up may load
// further libraries, hence recursive.
std::recursive_mutex& LoaderLock() {
  static std::recursive_mutex lock;
  return lock;
}

// "NAME.dll", "name.EXE" or "NAME" stands for NAME.so in the library directory, whatever its case,
// unless a file of that very name was installed into the settings directory (as a port-driver
// installer does): that directory stands for the system directory, searched first.
fs::path ModulePath(std::string_view name) {
  if (!IsBareName(name)) return ResolveHostPath(name);
  std::error_code error;
  if (fs::path installed = ResolveSettingsFile(name); fs::is_regular_file(installed, error)) return installed;
  std::string stem(name.substr(0, name.rfind('.')));
  return ResolveHostPath((LibraryDirectory() / (stem + ".so")).string());
}

std::string StemOf(std::string_view name) {
  std::string text(name);
  std::ranges::replace(text, '\\', '/');
  return fs::path(text).stem().string();
}

HINSTANCE FindLoaded(const fs::path& path) {
  for (WORD handle : Modules().Handles())
    if (auto module = Modules().Find(handle); module && module->Path() == path) return handle;
  return 0;
}

HINSTANCE Start(HINSTANCE handle, Module& module) {
  auto libMain = module.Entry<LIBMAINPROC>("LibMain");
  char commandLine[] = "";
  if (!libMain || libMain(handle, 0, 0, commandLine) != 0) return handle;
  Modules().Remove(handle);
  return kStartFailed;
}

}  // namespace

fs::path LibraryDirectory() {
  Dl_info info;
  if (!::dladdr(reinterpret_cast<void*>(&LibraryDirectory), &info) || !info.dli_fname) return {};
  std::error_code error;
  fs::path library = fs::canonical(info.dli_fname, error);
  return (error ? fs::path(info.dli_fname) : library).parent_path();
}

void* ModuleNativeHandle(HINSTANCE module) {
  auto found = Modules().Find(module);
  return found ? found->Native() : nullptr;
}

}  // namespace platform

using namespace platform;

// A module whose LibMain answers 0 is not loaded: 20.
HINSTANCE LoadLibrary(LPCSTR name) {
  if (!name || !*name) return kFileNotFound;
  std::error_code error;
  fs::path path = fs::weakly_canonical(ModulePath(name), error);
  if (error || !fs::is_regular_file(path, error)) return kFileNotFound;
  std::lock_guard guard(LoaderLock());
  if (HINSTANCE loaded = FindLoaded(path)) {
    ++Modules().Find(loaded)->references;
    return loaded;
  }
  void* native = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!native) return kInvalidModule;
  auto module = std::make_shared<Module>(native, path);
  HINSTANCE handle = Modules().Add(module);
  if (handle == 0) return 0;
  return Start(handle, *module);
}

// WEP runs before the module goes; the module stays mapped while a caller still holds it.
void FreeLibrary(HINSTANCE module) {
  std::lock_guard guard(LoaderLock());
  auto found = Modules().Find(module);
  if (!found || --found->references > 0) return;
  if (auto wep = found->Entry<WEPPROC>("WEP")) wep(0);
  Modules().Remove(module);
}

FARPROC GetProcAddress(HINSTANCE module, LPCSTR name) {
  auto found = Modules().Find(module);
  if (!found || !name) return nullptr;
  return found->Entry<FARPROC>(name);
}

HMODULE GetModuleHandle(LPCSTR name) {
  if (!name || !*name) return 0;
  std::string stem = StemOf(name);
  for (WORD handle : Modules().Handles())
    if (auto module = Modules().Find(handle); module && EqualNoCase(module->Path().stem().string(), stem))
      return handle;
  return 0;
}

int GetModuleFileName(HINSTANCE module, LPSTR buffer, int size) {
  auto found = Modules().Find(module);
  if (!found || !buffer || size <= 0) return 0;
  std::string path = found->Path().string();
  std::size_t count = std::min(path.size(), static_cast<std::size_t>(size - 1));
  std::memcpy(buffer, path.data(), count);
  buffer[count] = '\0';
  return static_cast<int>(count);
}

UINT GetSystemDirectory(LPSTR buffer, UINT size) {
  std::error_code error;
  fs::create_directories(SettingsDirectory(), error);
  const std::string path = SettingsDirectory().string();
  if (!buffer || path.size() + 1 > size) return 0;
  std::memcpy(buffer, path.c_str(), path.size() + 1);
  return static_cast<UINT>(path.size());
}
