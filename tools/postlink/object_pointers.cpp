// Rewriting an object's non-lazy pointer sections as relocated pointer words.
#include "object_pointers.h"

namespace postlink {

namespace {

struct IndirectTable {
    uint32_t offset = 0;
    uint32_t count = 0;
    uint32_t symbols = 0;
};

IndirectTable ReadIndirectTable(const Image &image)
{
    IndirectTable table;
    if (const CommandRef *symtab = image.FindCommand(macho::kSymtab))
        table.symbols = image.Read<macho::SymtabCommand>(symtab->offset).nsyms;
    if (const CommandRef *dysymtab = image.FindCommand(macho::kDysymtab)) {
        auto record = image.Read<macho::DysymtabCommand>(dysymtab->offset);
        table.offset = record.indirectsymoff;
        table.count = record.nindirectsyms;
        image.Check(table.offset, uint64_t(table.count) * 4, "indirect symbol table");
    }
    return table;
}

// The relocation that makes the linker fill one pointer slot, or false for an absolute one.
bool SlotRelocation(Image &image, const SectionRef &section, uint32_t slot, uint32_t entry,
                    const IndirectTable &table, macho::Relocation &out)
{
    uint32_t fileOffset = section.record.offset + slot * 4;
    uint32_t sectionOffset = slot * 4;
    if (entry & macho::kIndirectAbs)
        return false;
    if (entry == macho::kIndirectLocal) {
        uint32_t target = image.Read<uint32_t>(fileOffset);
        const SectionRef *home = image.SectionAt(target);
        if (home == nullptr)
            throw Error("local non-lazy pointer in " + section.name + " points at " + Hex(target) +
                        ", in no section");
        uint32_t ordinal = uint32_t(home - image.sections.data()) + 1;
        out = macho::VanillaPointer(sectionOffset, ordinal, false);
        return true;
    }
    if (entry >= table.symbols)
        throw Error("indirect symbol " + std::to_string(entry) + " of " + section.name +
                    " is past the symbol table");
    image.Write<uint32_t>(fileOffset, 0);
    out = macho::VanillaPointer(sectionOffset, entry, true);
    return true;
}

} // namespace

size_t BindObjectPointers(Image &image)
{
    if (image.header.filetype != macho::kObject)
        throw Error("not an object file (file type " + std::to_string(image.header.filetype) + ")");
    IndirectTable table = ReadIndirectTable(image);
    size_t rewritten = 0;
    for (SectionRef &section : image.sections) {
        uint32_t type = section.type();
        if (type == macho::kLazySymbolPointers || type == macho::kSymbolStubs)
            throw Error("section " + section.segment + "," + section.name +
                        " holds lazy pointers or stubs, which an object is not expected to carry");
        if (type != macho::kNonLazySymbolPointers)
            continue;
        macho::Section &record = section.record;
        if (record.nreloc != 0 || record.size % 4 != 0)
            throw Error("non-lazy pointer section " + section.name +
                        " has relocations or a size that is not a whole number of pointers");
        uint32_t slots = record.size / 4;
        if (uint64_t(record.reserved1) + slots > table.count)
            throw Error("non-lazy pointer section " + section.name +
                        " runs past the indirect symbol table");
        image.Check(record.offset, record.size, "non-lazy pointer section");
        std::vector<macho::Relocation> relocations;
        for (uint32_t slot = 0; slot < slots; ++slot) {
            uint32_t entry = image.Read<uint32_t>(table.offset + (record.reserved1 + slot) * 4);
            macho::Relocation relocation{};
            if (SlotRelocation(image, section, slot, entry, table, relocation))
                relocations.push_back(relocation);
        }
        image.bytes.resize((image.bytes.size() + 3) & ~size_t(3));
        record.reloff = uint32_t(image.bytes.size());
        record.nreloc = uint32_t(relocations.size());
        for (const macho::Relocation &relocation : relocations) {
            image.bytes.resize(image.bytes.size() + sizeof relocation);
            image.Write(image.bytes.size() - sizeof relocation, relocation);
        }
        // The linker places a segment it does not know (the compiler's __IMPORT) after
        // __LINKEDIT and binds into it with a bad segment index, and it gives the name
        // __nl_symbol_ptr a meaning of its own, so the words become __DATA,__pointers.
        std::memset(record.segname, 0, sizeof record.segname);
        std::memcpy(record.segname, "__DATA", 6);
        std::memset(record.sectname, 0, sizeof record.sectname);
        std::memcpy(record.sectname, "__pointers", 10);
        record.flags = (record.flags & ~macho::kSectionTypeMask) | macho::kRegular;
        record.reserved1 = 0;
        image.Write(section.offset, record);
        rewritten += slots;
    }
    return rewritten;
}

} // namespace postlink
