#include "exports.h"

#include "opcode_cursor.h"

namespace qzx_loader {
namespace {

// Walks the trie from its root along `symbol`, taking at each node the first edge that the rest
// of the symbol starts with (an empty edge included, which some linkers use for a name that
// ends where longer ones go on); the terminal's offset from the image's start.
bool SearchTrie(const uint8_t *trie, uint32_t size, const std::string &symbol, uint64_t *offset) {
  uint32_t node = 0;
  size_t matched = 0;
  for (int steps = 0; steps < 4096; ++steps) {  // a cycle in a malformed trie ends here
    if (node >= size) return false;
    macho::OpcodeCursor in(trie + node, size - node);
    uint64_t terminalSize = in.Uleb();
    if (in.failed()) return false;
    if (matched == symbol.size() && terminalSize != 0) {
      uint64_t flags = in.Uleb();
      if ((flags & macho::EXPORT_SYMBOL_FLAGS_KIND_MASK) != macho::EXPORT_SYMBOL_FLAGS_KIND_REGULAR ||
          (flags & (macho::EXPORT_SYMBOL_FLAGS_REEXPORT | macho::EXPORT_SYMBOL_FLAGS_STUB_AND_RESOLVER)))
        return false;
      *offset = in.Uleb();
      return !in.failed();
    }
    for (uint64_t skip = 0; skip < terminalSize; ++skip) in.Byte();
    uint8_t count = in.Byte();
    bool descended = false;
    for (uint8_t i = 0; i < count && !descended; ++i) {
      std::string edge = in.CString();
      uint64_t child = in.Uleb();
      if (in.failed()) return false;
      if (symbol.compare(matched, edge.size(), edge) == 0 && matched + edge.size() <= symbol.size()) {
        matched += edge.size();
        node = uint32_t(child);
        descended = true;
      }
    }
    if (!descended) return false;
  }
  return false;
}

uint32_t FromTrie(const ImageFile &image, const Mapping &mapping, const std::string &symbol) {
  const macho::DyldInfoCommand &info = *image.dyldInfo;
  uint64_t offset;
  if (!SearchTrie(image.At(info.export_off, info.export_size), info.export_size, symbol, &offset)) return 0;
  uint64_t vmaddr = uint64_t(image.segments.front().vmaddr) + offset;  // the header starts the first segment
  return vmaddr < 0xFFFFFFFFull && mapping.At(uint32_t(vmaddr), 1) ? uint32_t(vmaddr) + mapping.slide : 0;
}

uint32_t FromSymbolTable(const ImageFile &image, const Mapping &mapping, const std::string &symbol) {
  if (!image.symtab) return 0;
  uint32_t first = 0, count = image.symtab->nsyms;
  if (image.dysymtab) {
    first = image.dysymtab->iextdefsym;
    count = image.dysymtab->nextdefsym;
  }
  for (uint32_t i = first; i - first < count; ++i) {
    macho::Nlist entry;
    if (!image.Symbol(i, &entry)) return 0;
    bool defined = !(entry.n_type & macho::N_STAB) && (entry.n_type & macho::N_EXT) &&
                   (entry.n_type & macho::N_TYPE) == macho::N_SECT;
    if (defined && image.SymbolName(entry) == symbol)
      return mapping.At(entry.n_value, 1) ? entry.n_value + mapping.slide : 0;
  }
  return 0;
}

}  // namespace

uint32_t FindExport(const ImageFile &image, const Mapping &mapping, const std::string &symbol) {
  if (image.dyldInfo && image.dyldInfo->export_size) return FromTrie(image, mapping, symbol);
  return FromSymbolTable(image, mapping, symbol);
}

}  // namespace qzx_loader
