// Decoding the rebase and bind opcode streams of LC_DYLD_INFO.
#include "dyld_info.h"

#include "leb128.h"

namespace postlink {

namespace {

constexpr uint32_t kPointerSize = 4;
constexpr uint64_t kMaxRepeat = 1 << 22;  // pointers, more than any 32-bit segment holds

// A cursor over one opcode stream.
struct Stream {
    const Image &image;
    uint64_t position, end;
    const char *what;

    bool AtEnd() const {
        return position >= end;
    }
    uint8_t Byte() {
        if (AtEnd())
            throw Error(std::string(what) + " opcodes end in the middle of an operand");
        return image.bytes[position++];
    }
    uint64_t Uleb() {
        const uint8_t *p = image.bytes.data() + position;
        uint64_t value;
        macho::LebRead read = macho::ReadUleb(p, image.bytes.data() + end, &value);
        Number(read, p);
        return value;
    }
    int64_t Sleb() {
        const uint8_t *p = image.bytes.data() + position;
        int64_t value;
        macho::LebRead read = macho::ReadSleb(p, image.bytes.data() + end, &value);
        Number(read, p);
        return value;
    }
    // Throws unless a number was read whole; moves the position past what was read.
    void Number(macho::LebRead read, const uint8_t *after) {
        position = uint64_t(after - image.bytes.data());
        if (read == macho::LebRead::kTruncated)
            throw Error(std::string(what) + " opcodes end in the middle of an operand");
        if (read == macho::LebRead::kOverlong)
            throw Error(std::string(what) + " opcodes hold an overlong number");
    }
    std::string CString() {
        std::string text;
        for (uint8_t byte = Byte(); byte != 0; byte = Byte())
            text.push_back(char(byte));
        return text;
    }
    // A repeat count, bounded so that a corrupt stream cannot run for ever.
    uint64_t Count() {
        uint64_t count = Uleb();
        if (count > kMaxRepeat)
            throw Error(std::string(what) + " opcodes repeat " + std::to_string(count) + " times");
        return count;
    }
    [[noreturn]] void Unknown(uint8_t opcode) const {
        throw Error(std::string(what) + " opcode " + Hex(opcode) + " at " + Hex(position - 1) +
                    " is not understood");
    }
};

// The address of a segment offset, checked to lie inside that segment.
uint32_t SegmentAddress(const Image &image, uint64_t segment, uint32_t offset, const char *what) {
    if (segment >= image.segments.size())
        throw Error(std::string(what) + " names segment " + std::to_string(segment) +
                    ", which does not exist");
    const macho::SegmentCommand &record = image.segments[segment].record;
    if (offset > record.vmsize || record.vmsize - offset < kPointerSize)
        throw Error(std::string(what) + " points past the end of segment " +
                    image.segments[segment].name);
    return uint32_t(record.vmaddr + offset);
}

}  // namespace

std::vector<Rebase> DecodeRebases(const Image &image, uint32_t offset, uint32_t size) {
    image.Check(offset, size, "rebase opcodes");
    Stream in{image, offset, uint64_t(offset) + size, "rebase"};
    std::vector<Rebase> rebases;
    uint64_t segment = ~uint64_t(0);
    uint32_t address = 0;  // wraps as the 32-bit loader's does
    auto rebase = [&](uint64_t count, uint32_t step) {
        for (uint64_t i = 0; i < count; ++i) {
            rebases.push_back(Rebase{SegmentAddress(image, segment, address, "a rebase")});
            address += step;
        }
    };
    while (!in.AtEnd()) {
        uint8_t byte = in.Byte();
        uint8_t immediate = byte & macho::REBASE_IMMEDIATE_MASK;
        switch (byte & macho::REBASE_OPCODE_MASK) {
        case macho::REBASE_OPCODE_DONE:
            return rebases;
        case macho::REBASE_OPCODE_SET_TYPE_IMM:
            if (immediate != macho::REBASE_TYPE_POINTER)
                throw Error("rebase type " + std::to_string(immediate) + " is not understood");
            break;
        case macho::REBASE_OPCODE_SET_SEGMENT_AND_OFFSET_ULEB:
            segment = immediate;
            address = uint32_t(in.Uleb());
            break;
        case macho::REBASE_OPCODE_ADD_ADDR_ULEB:
            address += uint32_t(in.Uleb());
            break;
        case macho::REBASE_OPCODE_ADD_ADDR_IMM_SCALED:
            address += immediate * kPointerSize;
            break;
        case macho::REBASE_OPCODE_DO_REBASE_IMM_TIMES:
            rebase(immediate, kPointerSize);
            break;
        case macho::REBASE_OPCODE_DO_REBASE_ULEB_TIMES:
            rebase(in.Count(), kPointerSize);
            break;
        case macho::REBASE_OPCODE_DO_REBASE_ADD_ADDR_ULEB:
            rebase(1, kPointerSize + uint32_t(in.Uleb()));
            break;
        case macho::REBASE_OPCODE_DO_REBASE_ULEB_TIMES_SKIPPING_ULEB: {
            uint64_t count = in.Count();
            uint32_t skip = uint32_t(in.Uleb());
            rebase(count, kPointerSize + skip);
            break;
        }
        default:
            in.Unknown(byte);
        }
    }
    return rebases;
}

std::vector<Bind> DecodeBinds(const Image &image, uint32_t offset, uint32_t size, bool lazy) {
    image.Check(offset, size, "bind opcodes");
    const char *what = lazy ? "lazy bind" : "bind";
    Stream in{image, offset, uint64_t(offset) + size, what};
    std::vector<Bind> binds;
    Bind current{0, 0, {}, false, 0};
    uint64_t segment = ~uint64_t(0);
    uint32_t address = 0;  // wraps as the 32-bit loader's does
    auto bind = [&](uint64_t count, uint32_t step) {
        for (uint64_t i = 0; i < count; ++i) {
            if (current.symbol.empty() || current.ordinal == 0)
                throw Error(std::string("a ") + what + " names no symbol or no library");
            current.address = SegmentAddress(image, segment, address, what);
            binds.push_back(current);
            address += step;
        }
    };
    while (!in.AtEnd()) {
        uint8_t byte = in.Byte();
        uint8_t immediate = byte & macho::BIND_IMMEDIATE_MASK;
        switch (byte & macho::BIND_OPCODE_MASK) {
        case macho::BIND_OPCODE_DONE:
            // The lazy stream ends each symbol's entry with DONE; the others end there.
            if (!lazy)
                return binds;
            break;
        case macho::BIND_OPCODE_SET_DYLIB_ORDINAL_IMM:
            current.ordinal = immediate;
            break;
        case macho::BIND_OPCODE_SET_DYLIB_ORDINAL_ULEB:
            current.ordinal = uint32_t(in.Uleb());
            break;
        case macho::BIND_OPCODE_SET_DYLIB_SPECIAL_IMM:
            throw Error(std::string(what) +
                        " to the main executable or a flat lookup is not "
                        "understood (special library ordinal)");
        case macho::BIND_OPCODE_SET_SYMBOL_TRAILING_FLAGS_IMM:
            if (immediate & ~macho::BIND_SYMBOL_FLAGS_WEAK_IMPORT)
                throw Error(std::string(what) + " symbol flags " + Hex(immediate) +
                            " are not understood");
            current.weakImport = (immediate & macho::BIND_SYMBOL_FLAGS_WEAK_IMPORT) != 0;
            current.symbol = in.CString();
            break;
        case macho::BIND_OPCODE_SET_TYPE_IMM:
            if (immediate != macho::BIND_TYPE_POINTER)
                throw Error(std::string(what) + " type " + std::to_string(immediate) +
                            " is not understood");
            break;
        case macho::BIND_OPCODE_SET_ADDEND_SLEB:
            current.addend = int32_t(in.Sleb());
            break;
        case macho::BIND_OPCODE_SET_SEGMENT_AND_OFFSET_ULEB:
            segment = immediate;
            address = uint32_t(in.Uleb());
            break;
        case macho::BIND_OPCODE_ADD_ADDR_ULEB:
            address += uint32_t(in.Uleb());
            break;
        case macho::BIND_OPCODE_DO_BIND:
            bind(1, kPointerSize);
            break;
        case macho::BIND_OPCODE_DO_BIND_ADD_ADDR_ULEB:
            bind(1, kPointerSize + uint32_t(in.Uleb()));
            break;
        case macho::BIND_OPCODE_DO_BIND_ADD_ADDR_IMM_SCALED:
            bind(1, kPointerSize + immediate * kPointerSize);
            break;
        case macho::BIND_OPCODE_DO_BIND_ULEB_TIMES_SKIPPING_ULEB: {
            uint64_t count = in.Count();
            uint32_t skip = uint32_t(in.Uleb());
            bind(count, kPointerSize + skip);
            break;
        }
        default:
            in.Unknown(byte);
        }
    }
    return binds;
}

}  // namespace postlink
