// Decoding the rebase and bind opcode streams of LC_DYLD_INFO.
#include "dyld_info.h"

namespace postlink {

namespace {

constexpr uint8_t kOpcodeMask = 0xF0;
constexpr uint8_t kImmediateMask = 0x0F;
constexpr uint8_t kTypePointer = 1;

enum RebaseOpcode : uint8_t {
    kRebaseDone = 0x00,
    kRebaseSetTypeImm = 0x10,
    kRebaseSetSegmentAndOffsetUleb = 0x20,
    kRebaseAddAddrUleb = 0x30,
    kRebaseAddAddrImmScaled = 0x40,
    kRebaseDoRebaseImmTimes = 0x50,
    kRebaseDoRebaseUlebTimes = 0x60,
    kRebaseDoRebaseAddAddrUleb = 0x70,
    kRebaseDoRebaseUlebTimesSkippingUleb = 0x80,
};

enum BindOpcode : uint8_t {
    kBindDone = 0x00,
    kBindSetDylibOrdinalImm = 0x10,
    kBindSetDylibOrdinalUleb = 0x20,
    kBindSetDylibSpecialImm = 0x30,
    kBindSetSymbolTrailingFlagsImm = 0x40,
    kBindSetTypeImm = 0x50,
    kBindSetAddendSleb = 0x60,
    kBindSetSegmentAndOffsetUleb = 0x70,
    kBindAddAddrUleb = 0x80,
    kBindDoBind = 0x90,
    kBindDoBindAddAddrUleb = 0xA0,
    kBindDoBindAddAddrImmScaled = 0xB0,
    kBindDoBindUlebTimesSkippingUleb = 0xC0,
};

constexpr uint8_t kBindFlagWeakImport = 0x1;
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
        uint64_t value = 0;
        for (unsigned shift = 0;; shift += 7) {
            uint8_t byte = Byte();
            if (shift >= 64)
                throw Error(std::string(what) + " opcodes hold an overlong number");
            value |= uint64_t(byte & 0x7F) << shift;
            if ((byte & 0x80) == 0)
                return value;
        }
    }
    int64_t Sleb() {
        int64_t value = 0;
        unsigned shift = 0;
        uint8_t byte;
        do {
            byte = Byte();
            if (shift >= 64)
                throw Error(std::string(what) + " opcodes hold an overlong number");
            value |= int64_t(byte & 0x7F) << shift;
            shift += 7;
        } while (byte & 0x80);
        if (shift < 64 && (byte & 0x40))
            value |= -(int64_t(1) << shift);
        return value;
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
    auto rebase = [&](uint32_t step) {
        rebases.push_back(Rebase{SegmentAddress(image, segment, address, "a rebase")});
        address += step;
    };
    while (!in.AtEnd()) {
        uint8_t byte = in.Byte();
        uint8_t immediate = byte & kImmediateMask;
        switch (byte & kOpcodeMask) {
        case kRebaseDone:
            return rebases;
        case kRebaseSetTypeImm:
            if (immediate != kTypePointer)
                throw Error("rebase type " + std::to_string(immediate) + " is not understood");
            break;
        case kRebaseSetSegmentAndOffsetUleb:
            segment = immediate;
            address = uint32_t(in.Uleb());
            break;
        case kRebaseAddAddrUleb:
            address += uint32_t(in.Uleb());
            break;
        case kRebaseAddAddrImmScaled:
            address += immediate * kPointerSize;
            break;
        case kRebaseDoRebaseImmTimes:
            for (unsigned i = 0; i < immediate; ++i)
                rebase(kPointerSize);
            break;
        case kRebaseDoRebaseUlebTimes:
            for (uint64_t i = 0, n = in.Count(); i < n; ++i)
                rebase(kPointerSize);
            break;
        case kRebaseDoRebaseAddAddrUleb:
            rebase(kPointerSize + uint32_t(in.Uleb()));
            break;
        case kRebaseDoRebaseUlebTimesSkippingUleb: {
            uint64_t count = in.Count();
            uint32_t skip = uint32_t(in.Uleb());
            for (uint64_t i = 0; i < count; ++i)
                rebase(kPointerSize + skip);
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
    auto bind = [&](uint32_t step) {
        if (current.symbol.empty() || current.ordinal == 0)
            throw Error(std::string("a ") + what + " names no symbol or no library");
        current.address = SegmentAddress(image, segment, address, what);
        binds.push_back(current);
        address += step;
    };
    while (!in.AtEnd()) {
        uint8_t byte = in.Byte();
        uint8_t immediate = byte & kImmediateMask;
        switch (byte & kOpcodeMask) {
        case kBindDone:
            // The lazy stream ends each symbol's entry with DONE; the others end there.
            if (!lazy)
                return binds;
            break;
        case kBindSetDylibOrdinalImm:
            current.ordinal = immediate;
            break;
        case kBindSetDylibOrdinalUleb:
            current.ordinal = uint32_t(in.Uleb());
            break;
        case kBindSetDylibSpecialImm:
            throw Error(std::string(what) +
                        " to the main executable or a flat lookup is not "
                        "understood (special library ordinal)");
        case kBindSetSymbolTrailingFlagsImm:
            if (immediate & ~kBindFlagWeakImport)
                throw Error(std::string(what) + " symbol flags " + Hex(immediate) +
                            " are not understood");
            current.weakImport = (immediate & kBindFlagWeakImport) != 0;
            current.symbol = in.CString();
            break;
        case kBindSetTypeImm:
            if (immediate != kTypePointer)
                throw Error(std::string(what) + " type " + std::to_string(immediate) +
                            " is not understood");
            break;
        case kBindSetAddendSleb:
            current.addend = int32_t(in.Sleb());
            break;
        case kBindSetSegmentAndOffsetUleb:
            segment = immediate;
            address = uint32_t(in.Uleb());
            break;
        case kBindAddAddrUleb:
            address += uint32_t(in.Uleb());
            break;
        case kBindDoBind:
            bind(kPointerSize);
            break;
        case kBindDoBindAddAddrUleb:
            bind(kPointerSize + uint32_t(in.Uleb()));
            break;
        case kBindDoBindAddAddrImmScaled:
            bind(kPointerSize + immediate * kPointerSize);
            break;
        case kBindDoBindUlebTimesSkippingUleb: {
            uint64_t count = in.Count();
            uint32_t skip = uint32_t(in.Uleb());
            for (uint64_t i = 0; i < count; ++i)
                bind(kPointerSize + skip);
            break;
        }
        default:
            in.Unknown(byte);
        }
    }
    return binds;
}

}  // namespace postlink
