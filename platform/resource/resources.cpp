// The resource calls of <win16/resource.h>: handles for found and loaded resources, strings
// and accelerator tables.
#include <win16/resource.h>

#include "handle_table.h"
#include "resource/decode.h"
#include "resource/image.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <map>
#include <mutex>

namespace platform::resource {

namespace {

// A found resource is kept by name, not by address, so that a handle outliving its module
// finds nothing instead of freed memory.
struct FoundResource {
  HINSTANCE instance;
  format::Type type;
  ResourceId name;
};

// The count starts at 1 for the Load call that creates the entry.
struct LoadedResource {
  HRSRC found;
  int loads = 1;
};

// The bytes are a copy, so they can still be compared after the module they came from has gone.
struct LoadedAccelerators {
  HACCEL handle;
  std::vector<BYTE> bytes;
};

// Names that differ only in case share a key, as they do in the image lookup. For instance 3,
// dialog number 100 gives "3:5:#100" and dialog "about" gives "3:5:ABOUT".
std::string KeyOf(HINSTANCE instance, WORD type, const ResourceId& name) {
  std::string key = std::to_string(instance) + ":" + std::to_string(type) + ":";
  if (name.IsNumber()) return key + "#" + std::to_string(name.number);
  for (char c : name.text) key += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return key;
}

// One object for the whole process pairs each handle table with a map from the resource back to
// its handle, which is how repeated calls get the same handle. The mutex makes each check of a map
// and the insertion after it one step, so two threads cannot create two handles for one resource.
class Handles {
 public:
  static Handles& Instance() {
    static Handles handles;
    return handles;
  }

  HRSRC Find(HINSTANCE instance, format::Type type, const ResourceId& name) {
    // Checked even for a known key, so a resource that has gone from its module gives 0 and not
    // its old handle.
    if (!FindData(instance, type, name)) return 0;
    std::lock_guard lock(mutex_);
    std::string key = KeyOf(instance, static_cast<WORD>(type), name);
    auto known = foundByKey_.find(key);
    if (known != foundByKey_.end()) return known->second;
    HRSRC handle = found_.Add(std::make_shared<FoundResource>(FoundResource{instance, type, name}));
    if (handle) foundByKey_.emplace(key, handle);
    return handle;
  }

  // Searches the module's directory again on each call, so the result follows what the instance
  // holds now.
  std::optional<std::span<const BYTE>> Data(HRSRC handle) {
    auto found = found_.Find(handle);
    if (!found) return std::nullopt;
    return FindData(found->instance, found->type, found->name);
  }

  std::shared_ptr<FoundResource> Found(HRSRC handle) { return found_.Find(handle); }

  // Loading a resource twice gives the same handle, freed by as many FreeResource calls.
  HGLOBAL Load(HRSRC found) {
    std::lock_guard lock(mutex_);
    auto known = loadedByFound_.find(found);
    if (known != loadedByFound_.end()) {
      // Free drops the map entry and the table entry under the same mutex, so a handle met in the
      // map still has its LoadedResource here.
      ++loaded_.Find(known->second)->loads;
      return known->second;
    }
    HGLOBAL handle = loaded_.Add(std::make_shared<LoadedResource>(LoadedResource{found}));
    if (handle) loadedByFound_.emplace(found, handle);
    return handle;
  }

  std::optional<std::span<const BYTE>> LoadedData(HGLOBAL handle) {
    auto loaded = loaded_.Find(handle);
    return loaded ? Data(loaded->found) : std::nullopt;
  }

  // After two loads the first call only lowers the count, the second removes the handle, and a
  // third returns false.
  bool Free(HGLOBAL handle) {
    std::lock_guard lock(mutex_);
    auto loaded = loaded_.Find(handle);
    if (!loaded) return false;
    if (--loaded->loads == 0) {
      // Left behind, this entry would make the next Load hand out a handle that is no longer in
      // the table.
      loadedByFound_.erase(loaded->found);
      loaded_.Remove(handle);
    }
    return true;
  }

  // The same table loaded again keeps its handle; a table whose bytes changed (its module was
  // replaced) gets a new one.
  HACCEL LoadAccelerators(HINSTANCE instance, const ResourceId& name) {
    auto bytes = FindData(instance, format::Type::Accelerator, name);
    if (!bytes) return 0;
    std::lock_guard lock(mutex_);
    std::string key = KeyOf(instance, static_cast<WORD>(format::Type::Accelerator), name);
    auto known = acceleratorsByKey_.find(key);
    if (known != acceleratorsByKey_.end() && std::ranges::equal(known->second.bytes, *bytes))
      return known->second.handle;
    std::optional<AcceleratorTable> table = DecodeAccelerators(*bytes);
    if (!table) return 0;
    HACCEL handle = accelerators_.Add(std::make_shared<AcceleratorTable>(std::move(*table)));
    // Assignment replaces the entry of a table whose bytes changed. The earlier handle stays in
    // accelerators_, so a caller still holding it keeps finding the old table.
    if (handle) acceleratorsByKey_[key] = LoadedAccelerators{handle, std::vector<BYTE>(bytes->begin(), bytes->end())};
    return handle;
  }

  std::shared_ptr<const AcceleratorTable> Accelerators(HACCEL handle) { return accelerators_.Find(handle); }

 private:
  Handles() = default;

  std::mutex mutex_;
  HandleTable<FoundResource> found_;
  std::map<std::string, HRSRC> foundByKey_;
  HandleTable<LoadedResource> loaded_;
  std::map<HRSRC, HGLOBAL> loadedByFound_;
  HandleTable<AcceleratorTable> accelerators_;
  std::map<std::string, LoadedAccelerators> acceleratorsByKey_;
};

}  // namespace

std::shared_ptr<const AcceleratorTable> FindAccelerators(HACCEL accelerators) {
  return Handles::Instance().Accelerators(accelerators);
}

}  // namespace platform::resource

using namespace platform::resource;

// Only the numbered types of <win16/resource.h> exist in compiled scripts.
HRSRC FindResource(HINSTANCE instance, LPCSTR name, LPCSTR type) {
  std::optional<ResourceId> id = IdFromName(name);
  // A type given as a text is refused, since the directory stores types as numbers.
  if (!id || !type || !IS_INTRESOURCE(type)) return 0;
  auto typeNumber = static_cast<WORD>(reinterpret_cast<std::uintptr_t>(type));
  return Handles::Instance().Find(instance, static_cast<format::Type>(typeNumber), *id);
}

HGLOBAL LoadResource(HINSTANCE instance, HRSRC resource) {
  auto found = Handles::Instance().Found(resource);
  // The handle must belong to the given instance, and its data must still be there, because a
  // found handle can outlive its module. Load checks neither itself.
  if (!found || found->instance != instance || !Handles::Instance().Data(resource)) return 0;
  return Handles::Instance().Load(resource);
}

// The pointer leads into the module's own image, not to a copy, so it must not be used once the
// module is gone. An unknown handle gives null.
const void* LockResource(HGLOBAL resource) {
  auto data = Handles::Instance().LoadedData(resource);
  return data ? data->data() : nullptr;
}

DWORD SizeofResource(HINSTANCE instance, HRSRC resource) {
  auto found = Handles::Instance().Found(resource);
  if (!found || found->instance != instance) return 0;
  auto data = Handles::Instance().Data(resource);
  return data ? static_cast<DWORD>(data->size()) : 0;
}

// The result is inverted: FALSE reports success, and TRUE an unknown or already freed handle.
BOOL FreeResource(HGLOBAL resource) { return Handles::Instance().Free(resource) ? FALSE : TRUE; }

int LoadString(HINSTANCE instance, UINT id, LPSTR buffer, int size) {
  if (!buffer || size <= 0) return 0;
  // Cleared first, so that every later failure leaves the caller an empty string.
  buffer[0] = '\0';
  // Strings are stored in blocks of 16 numbered from 1: id 100 is in block 100 / 16 + 1 = 7, at
  // index 4.
  auto block = FindData(instance, format::Type::String, ResourceId{format::StringBlockOf(id), ""});
  if (!block) return 0;
  auto text = StringInBlock(*block, id % format::kStringsPerBlock);
  if (!text) return 0;
  // The size includes the closing NUL, so a buffer of 10 takes at most 9 characters and a longer
  // string is cut. The returned count leaves the NUL out.
  std::size_t count = std::min(text->size(), static_cast<std::size_t>(size - 1));
  std::memcpy(buffer, text->data(), count);
  buffer[count] = '\0';
  return static_cast<int>(count);
}

HACCEL LoadAccelerators(HINSTANCE instance, LPCSTR name) {
  std::optional<ResourceId> id = IdFromName(name);
  return id ? Handles::Instance().LoadAccelerators(instance, *id) : 0;
}
