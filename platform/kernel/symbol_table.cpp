/*
 * Reads a shared object as plain bytes and collects names from its dynamic symbol tables, without
 * loading the object or running its code. ExportedNames checks the file header, walks the section
 * headers, and follows each dynamic symbol table to its linked string table. Offsets taken from
 * the file go through ObjectBytes, which answers with nothing when one points outside the bytes.
 * Damaged parts are therefore skipped, and the names found elsewhere are still returned.
 */
#include "symbol_table.h"

#include <elf.h>
#include <link.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <optional>

namespace platform {
namespace {

using Header = ElfW(Ehdr);
using Section = ElfW(Shdr);
using Symbol = ElfW(Sym);

// The object's bytes; a reader that checks every offset against them.
class ObjectBytes {
 public:
  // A file that cannot be opened leaves no bytes, so the first header read fails and the caller
  // gets an empty list.
  explicit ObjectBytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    bytes_.assign(std::istreambuf_iterator<char>(in), {});
  }

  template <class T>
  std::optional<T> At(std::size_t offset) const {
    // Subtracting after the first test avoids offset + sizeof(T), which could wrap round for a
    // huge offset. The bytes are then copied out because the offset need not be aligned for T.
    if (offset > bytes_.size() || bytes_.size() - offset < sizeof(T)) return std::nullopt;
    T value;
    std::memcpy(&value, bytes_.data() + offset, sizeof(T));
    return value;
  }

  // A NUL-terminated name inside [begin, end).
  std::optional<std::string> Name(std::size_t begin, std::size_t end, std::size_t offset) const {
    end = std::min(end, bytes_.size());
    // The order matters: begin must be known not to pass end before the unsigned subtraction.
    if (begin > end || offset >= end - begin) return std::nullopt;
    const char* first = bytes_.data() + begin + offset;
    // The search stops at the end of the string table, so a name without its NUL there is refused.
    const void* nul = std::memchr(first, '\0', end - begin - offset);
    if (!nul) return std::nullopt;
    return std::string(first, static_cast<const char*>(nul));
  }

 private:
  std::vector<char> bytes_;
};

// The section header size must match too, because SectionAt steps through the table by
// sizeof(Section).
bool IsOurKind(const Header& header) {
  return std::memcmp(header.e_ident, ELFMAG, SELFMAG) == 0 &&
         header.e_ident[EI_CLASS] == (sizeof(void*) == 8 ? ELFCLASS64 : ELFCLASS32) &&
         header.e_shentsize == sizeof(Section);
}

// Undefined symbols are the object's imports. The ELF64 macros serve both classes, as st_info is
// packed alike in each.
bool IsExport(const Symbol& symbol) {
  unsigned type = ELF64_ST_TYPE(symbol.st_info);
  unsigned binding = ELF64_ST_BIND(symbol.st_info);
  return symbol.st_shndx != SHN_UNDEF && (type == STT_FUNC || type == STT_OBJECT) &&
         (binding == STB_GLOBAL || binding == STB_WEAK);
}

std::optional<Section> SectionAt(const ObjectBytes& object, const Header& header, std::size_t index) {
  if (index >= header.e_shnum) return std::nullopt;
  return object.At<Section>(header.e_shoff + index * sizeof(Section));
}

}  // namespace

std::vector<std::string> ExportedNames(const std::filesystem::path& path) {
  std::vector<std::string> names;
  ObjectBytes object(path);
  auto header = object.At<Header>(0);
  if (!header || !IsOurKind(*header)) return names;
  for (std::size_t i = 0; i < header->e_shnum; ++i) {
    auto symbols = SectionAt(object, *header, i);
    if (!symbols || symbols->sh_type != SHT_DYNSYM) continue;
    // For a dynamic symbol table, sh_link is the index of the section that holds its names.
    auto strings = SectionAt(object, *header, symbols->sh_link);
    if (!strings) continue;
    std::size_t stringsEnd = strings->sh_offset + strings->sh_size;
    // A trailing piece smaller than a whole symbol is ignored.
    for (std::size_t offset = 0; offset + sizeof(Symbol) <= symbols->sh_size; offset += sizeof(Symbol)) {
      auto symbol = object.At<Symbol>(symbols->sh_offset + offset);
      if (!symbol || !IsExport(*symbol)) continue;
      if (auto name = object.Name(strings->sh_offset, stringsEnd, symbol->st_name)) names.push_back(*name);
    }
  }
  return names;
}

}  // namespace platform
