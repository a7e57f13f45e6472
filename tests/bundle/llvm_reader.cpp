// Running the LLVM readers and parsing their listings.
#include "llvm_reader.h"

#include <cctype>
#include <cstdio>
#include <memory>
#include <regex>
#include <sstream>
#include <stdexcept>

namespace llvm_reader {

namespace {

// Each reading starts a fresh child process through Run, which hands back the listing as lines or
// throws when the tool fails, and then picks rows out by word position or by a regular expression
// over the whole line. Nothing is cached between calls. Some readings build on others:
// ClassicFixups needs IndirectSymbols, which needs Sections to learn the type of the section
// behind a slot. Rows of another shape are mostly passed over, since listings mix headings with
// data, but Imports and ReadHeader throw when what they need is not there.
std::string Quote(const std::string &path) { return "'" + path + "'"; }

// The options go into the command unquoted, so one string can carry several of them, as in "--bind
// --lazy-bind"; only the path is quoted.
std::vector<std::string> Objdump(const std::string &options, const std::string &file) {
  return Run(std::string(QZX_OBJDUMP) + " --macho " + options + " " + Quote(file));
}

std::vector<std::string> Words(const std::string &line) {
  std::istringstream in(line);
  std::vector<std::string> words;
  for (std::string word; in >> word;) words.push_back(word);
  return words;
}

// The value of every "  KEY VALUE" line of the load commands' listing, in order.
std::vector<std::string> CommandFields(const std::string &file, const std::string &key) {
  std::vector<std::string> values;
  // The match covers the whole line and wants one space after the key, so "cmd" does not pick up
  // "cmdsize 56", and a value of more than one word is skipped. The key is pasted in as pattern
  // text.
  const std::regex field("^\\s+" + key + " (\\S+)$");
  std::smatch match;
  for (const std::string &line : Objdump("--private-headers", file)) {
    if (std::regex_match(line, match, field)) values.push_back(match[1]);
  }
  return values;
}

}  // namespace

std::vector<std::string> Run(const std::string &command) {
  // Error output is folded into the same stream, so the exception below can quote the tool's own
  // message; anything printed there on success is among the returned lines too. The deleter closes
  // the pipe if reading throws.
  std::unique_ptr<FILE, int (*)(FILE *)> pipe(popen((command + " 2>&1").c_str(), "r"), pclose);
  if (!pipe) throw std::runtime_error("cannot run " + command);
  std::string text;
  char buffer[4096];
  for (size_t n; (n = fread(buffer, 1, sizeof buffer, pipe.get())) > 0;) text.append(buffer, n);
  // release() gives up ownership first, so the deleter does not close the pipe a second time;
  // closing by hand is the way to get the exit status.
  int status = pclose(pipe.release());
  if (status != 0) throw std::runtime_error(command + " failed:\n" + text);
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

Header ReadHeader(const std::string &file) {
  std::vector<std::string> lines = Objdump("--private-header", file);
  // Written as i + 1 < size so that an empty listing, or a heading on the last line, ends the loop
  // instead of reading past the end.
  for (size_t i = 0; i + 1 < lines.size(); ++i) {
    if (lines[i].find("magic") == std::string::npos) continue;
    // magic cputype cpusubtype caps filetype ncmds sizeofcmds flags...
    std::vector<std::string> words = Words(lines[i + 1]);
    // Seven columns come before the flags. A shorter row leaves the loop and ends in the throw
    // below, while exactly seven give an empty flag set.
    if (words.size() < 7) break;
    Header header{words[0], words[1], words[2], words[4], {}};
    header.flags.insert(words.begin() + 7, words.end());
    return header;
  }
  throw std::runtime_error("no Mach-O header in the listing of " + file);
}

std::vector<std::string> LoadCommands(const std::string &file) { return CommandFields(file, "cmd"); }

std::string MinimumVersion(const std::string &file) {
  bool inside = false;
  static const std::regex version(R"(^\s+version (\S+)$)");
  std::smatch match;
  for (const std::string &line : Objdump("--private-headers", file)) {
    // Decided anew at each "cmd" line, because other load commands may also print a "version"
    // line. The spaces around "cmd" keep "cmdsize" lines from resetting it.
    if (line.find(" cmd ") != std::string::npos) inside = line.find("LC_VERSION_MIN_MACOSX") != std::string::npos;
    if (inside && std::regex_match(line, match, version)) return match[1];
  }
  return "";
}

std::vector<std::string> Uuids(const std::string &file) { return CommandFields(file, "uuid"); }

std::vector<Import> Imports(const std::string &file) {
  std::vector<Import> imports;
  // For example, "  (undefined) weak external _CFRelease (from CoreFoundation)" gives the name
  // _CFRelease, weak true and the library CoreFoundation. Without "weak " the first group is
  // unmatched and weak is false.
  static const std::regex undefined(R"(^\s+\(undefined\) (weak )?external (\S+) \(from ([^)]+)\)$)");
  std::smatch match;
  for (const std::string &line : Run(std::string(QZX_NM) + " -m " + Quote(file))) {
    if (line.find("(undefined)") == std::string::npos) continue;
    // An undefined symbol in an unexpected form stops the reading; skipping it would let a check
    // pass with an import missing from the list.
    if (!std::regex_match(line, match, undefined)) throw std::runtime_error("unexpected import line: " + line);
    imports.push_back(Import{match[2], match[1].matched, match[3]});
  }
  return imports;
}

std::set<std::string> Exports(const std::string &file) {
  std::set<std::string> names;
  for (const std::string &line : Run(std::string(QZX_NM) + " -g -j --defined-only " + Quote(file))) {
    if (!line.empty()) names.insert(line);
  }
  return names;
}

std::vector<std::string> LibrariesUsed(const std::string &file) {
  std::vector<std::string> names;
  std::vector<std::string> lines = Objdump("--dylibs-used", file);
  // Starts at 1 to pass over the listing's first line. Of the others only the first word is kept,
  // which drops the version details after the install name.
  for (size_t i = 1; i < lines.size(); ++i) {
    std::vector<std::string> words = Words(lines[i]);
    if (!words.empty()) names.push_back(words[0]);
  }
  return names;
}

std::string InfoPlist(const std::string &file) {
  // "0x00009c10 3c3f786d 6c207665 7273696f 6e3d2231 <?xml version="1": the four groups of
  // hex digits take the 35 columns after the address.
  constexpr size_t kHexStart = 11, kHexWidth = 35;
  std::string bytes;
  for (const std::string &line : Run(std::string(QZX_READOBJ) + " --hex-dump=__info_plist " + Quote(file))) {
    // Data rows begin with their address. The length test also keeps substr from throwing on a row
    // that ends before the hex columns.
    if (line.rfind("0x", 0) != 0 || line.size() <= kHexStart) continue;
    std::string hex;
    // The fixed window stops before the text column, whose characters could pass for hex digits.
    // In a short last row the padding is spaces, dropped here.
    for (char c : line.substr(kHexStart, kHexWidth)) {
      if (c != ' ') hex.push_back(c);
    }
    // Two digits make a byte: "3c3f786d" becomes 3c, 3f, 78, 6d, which is "<?xm".
    for (size_t i = 0; i + 1 < hex.size(); i += 2) bytes.push_back(char(std::stoi(hex.substr(i, 2), nullptr, 16)));
  }
  return bytes;
}

std::vector<SectionInfo> Sections(const std::string &file) {
  std::vector<SectionInfo> sections;
  bool inSection = false;  // the lines after "sectname", until the next load command
  for (const std::string &line : Objdump("--private-headers", file)) {
    std::vector<std::string> words = Words(line);
    // A segment command prints its own "segname" before its first section. Without this reset that
    // line would overwrite the last section of the segment before.
    if (line.rfind("Load command", 0) == 0) inSection = false;
    if (words.size() == 2 && words[0] == "sectname") {
      sections.push_back(SectionInfo{});
      sections.back().name = words[1];
      inSection = true;
    }
    // Past this point a section has been pushed, so back() is valid. Fields the listing does not
    // give keep their defaults, such as a stubSize of 0.
    if (!inSection || words.size() < 2) continue;
    SectionInfo &section = sections.back();
    if (words[0] == "segname") section.segment = words[1];
    else if (words[0] == "addr") section.address = unsigned(std::stoul(words[1], nullptr, 16));
    else if (words[0] == "size") section.size = unsigned(std::stoul(words[1], nullptr, 16));
    else if (words[0] == "type") section.type = words[1];
    else if (words[0] == "reserved2" && words.size() > 2)  // "reserved2 6 (size of stubs)"
      section.stubSize = unsigned(std::stoul(words[1]));
  }
  return sections;
}

std::vector<Fixup> CompressedFixups(const std::string &file) {
  std::vector<Fixup> fixups;
  // segment section address type [addend dylib symbol] / segment section address dylib symbol
  // / segment section address type addend symbol (a weak bind; a strong definition has no
  // address)
  for (const std::string &line : Objdump("--rebase --bind --weak-bind --lazy-bind", file)) {
    std::vector<std::string> words = Words(line);
    // Headings fail this test because their third word is no address. A rebase row has exactly
    // four words, the fewest accepted.
    if (words.size() < 4 || words[2].rfind("0x", 0) != 0) continue;
    unsigned address = unsigned(std::stoul(words[2], nullptr, 16));
    // The mark has to go before the symbol is taken, since the symbol is the last word of a bind
    // row.
    if (words.back() == "(weak_import)") words.pop_back();
    std::string symbol = words.size() >= 5 ? words.back() : "";
    fixups.push_back(Fixup{address, symbol});
  }
  return fixups;
}

std::vector<Fixup> ClassicFixups(const std::string &file) {
  std::vector<Fixup> fixups;
  // address pcrel length extern type scattered symbolnum/value
  for (const std::string &line : Objdump("-r", file)) {
    std::vector<std::string> words = Words(line);
    // Words 3, 4 and 6 are extern, type and symbol. An external row names its symbol; for a local
    // one word 6 is only a number, so the symbol stays empty, as for a rebase.
    if (words.size() < 7 || words[4] != "VANILLA") continue;
    unsigned address = unsigned(std::stoul(words[0], nullptr, 16));
    fixups.push_back(Fixup{address, words[3] == "True" ? words[6] : ""});
  }
  // Only pointer sections are written by the loader; stub sections list their targets too.
  for (const IndirectSymbol &entry : IndirectSymbols(file)) {
    bool pointers = entry.sectionType == "S_NON_LAZY_SYMBOL_POINTERS" || entry.sectionType == "S_LAZY_SYMBOL_POINTERS";
    if (pointers && !entry.special) fixups.push_back(Fixup{entry.address, entry.name});
  }
  // Relocations come first and bound pointers after them, so the list is not in address order.
  return fixups;
}

std::vector<IndirectSymbol> IndirectSymbols(const std::string &file) {
  std::map<std::string, std::string> types;
  // Keyed "segment,section", the form in which the headings below name a section.
  for (const SectionInfo &section : Sections(file)) types[section.segment + "," + section.name] = section.type;
  // "Indirect symbols for (__DATA,__la_symbol_ptr) 167 entries", then "address index name",
  // or "address LOCAL", "address ABSOLUTE", "address LOCAL ABSOLUTE".
  static const std::regex heading(R"(^Indirect symbols for \((\S+)\) \d+ entries$)");
  std::smatch match;
  std::vector<IndirectSymbol> entries;
  std::string type;
  for (const std::string &line : Objdump("--indirect-symbols", file)) {
    if (std::regex_match(line, match, heading)) {
      // Holds for the rows up to the next heading. A section missing from the map gives an empty
      // type.
      type = types[match[1]];
      continue;
    }
    std::vector<std::string> words = Words(line);
    if (words.size() < 2 || words[0].rfind("0x", 0) != 0) continue;
    IndirectSymbol entry{unsigned(std::stoul(words[0], nullptr, 16)), "", type, false};
    // A named entry has its symbol index as second word, a special one goes straight to LOCAL or
    // ABSOLUTE. The cast is there because isdigit is undefined for negative char values.
    entry.special = !std::isdigit(static_cast<unsigned char>(words[1][0]));
    // "0x00003010 12 _memcpy" starts at word 2 and gives "_memcpy"; "0x00003020 LOCAL ABSOLUTE"
    // starts at word 1 and keeps both words.
    for (size_t i = entry.special ? 1 : 2; i < words.size(); ++i)
      entry.name += (entry.name.empty() ? "" : " ") + words[i];
    entries.push_back(entry);
  }
  return entries;
}

std::vector<Bind> CompressedBinds(const std::string &file) {
  std::vector<Bind> binds;
  bool lazy = false;
  // segment section address type addend dylib symbol [(weak_import)]; the lazy table lacks
  // type and addend.
  for (const std::string &line : Objdump("--bind --lazy-bind", file)) {
    // Remembered for the rows that follow, as a row does not say which table it is in. Rows before
    // any matching heading count as not lazy.
    if (line.find("bind table") != std::string::npos) lazy = line.rfind("Lazy", 0) == 0;
    std::vector<std::string> words = Words(line);
    if (words.size() < 5 || words[2].rfind("0x", 0) != 0) continue;
    Bind bind{unsigned(std::stoul(words[2], nullptr, 16)), "", 0, false};
    if (words.back() == "(weak_import)") {
      bind.weakImport = true;
      words.pop_back();
    }
    bind.symbol = words.back();
    // Word 4 of a lazy row may be the symbol, on which stoi would throw.
    if (!lazy) bind.addend = std::stoi(words[4]);
    binds.push_back(bind);
  }
  return binds;
}

std::vector<std::pair<unsigned, std::string>> LocalRelocations(const std::string &file) {
  std::vector<std::pair<unsigned, std::string>> relocations;
  // address pcrel length extern type scattered symbolnum (segment,section)
  static const std::regex local(R"(^([0-9a-f]{8}) False long\s+False\s+VANILLA False\s+\d+ \((\S+)\)$)");
  std::smatch match;
  for (const std::string &line : Objdump("-r", file)) {
    // Only local, unscattered, absolute rows fit: "00002f04 False long False VANILLA False 3
    // (__TEXT,__cstring)" gives 0x2f04 and "__TEXT,__cstring". The rest are left out silently.
    if (std::regex_match(line, match, local))
      relocations.push_back({unsigned(std::stoul(match[1], nullptr, 16)), match[2]});
  }
  return relocations;
}

}  // namespace llvm_reader
