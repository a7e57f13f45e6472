// The built bundle: what each host level registers from it, the one exported symbol, and the
// information dictionary in its __info_plist section.
#include <gtest/gtest.h>

#include <elf.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <optional>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <CoreFoundation/CoreFoundation.h>

#include "host.h"
#include "simulator.h"

namespace {

// The current directory is the fallback when the variable is unset. The null test comes first
// because a std::string cannot be built from a null pointer.
std::string PluginPath() {
  const char *dir = std::getenv("QZX_PLUGINS_DIR");
  return std::string(dir ? dir : ".") + "/DisplayServicesQZX.so";
}

// Binary mode keeps the bytes exact for the ELF offsets. A file that cannot be opened gives an
// empty string, not an error, so callers have to notice that themselves.
std::string ReadFile(const std::string &path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream all;
  all << in.rdbuf();
  return all.str();
}

// An empty version stands for a host that reports none. The level is the number each class is
// expected to register with.
struct HostCase {
  std::optional<double> version;
  uint32_t level;
};

// The versions sit on both sides of each step: 2011.4 gives 9 and 2012.0 gives 10, 2012.9 gives 10
// and 2013.0 gives 11, 2013.02 gives 11 and 2013.03 gives 12. The first row also supplies the
// member counts that later rows are compared with.
const HostCase kHostCases[] = {
    {std::nullopt, 9}, {2011.4, 9}, {2012.0, 10}, {2012.9, 10}, {2013.0, 11}, {2013.02, 11}, {2013.03, 12},
};

// The order is the registration order. The tests match by index, and registrations[1] is read as
// the display class.
const char *const kClassNames[5] = {"CGDisplayTransferFormulaQZX", "CGDisplayQZX", "CGDisplayConfigQZX",
                                    "CGDisplayModeQZX", "CGDisplayReconfigurationEventQZX"};
// Runs parallel to kClassNames. A class whose instance data changes size needs its entry here
// changed with it.
const uint32_t kDataSizes[5] = {80, 16, 16, 16, 0};

struct Counts {
  uint32_t properties, methods, events, constants, sharedMethods, sharedProperties;
  // Comparing raw bytes works because six uint32_t members leave no padding. A narrower member
  // could add padding bytes with unspecified values, and equal counts might then compare unequal.
  bool operator==(const Counts &o) const { return std::memcmp(this, &o, sizeof o) == 0; }
};

// Loads a fresh copy of the bundle into a host of `config`; the bundle's registrations.
std::vector<qzx_host::Host::Registration> RegisterWith(const qzx_host::Config &config, std::vector<std::string> *log) {
  // The host lives only for this call, so the log and the registrations are copied out before it
  // goes.
  qzx_host::Host host(config);
  std::string error;
  // A fresh copy starts with its own unbound frame state, which lets one process try several host
  // levels. EXPECT is used because gtest's ASSERT macros cannot appear in a function that returns
  // a value.
  EXPECT_TRUE(host.LoadPlugin(PluginPath(), &error, /*freshCopy*/ true)) << error;
  *log = host.Log();
  return host.Registrations();
}

// Live CF bundles now.
long LiveBundles() { return SimLiveCFObjectsOfType(CFBundleGetTypeID()); }

TEST(Bundle, RegistersFiveClassesAtEachHostLevel) {
  std::optional<std::vector<Counts>> current;
  // The first load sets this figure and later loads must match it, so the test fixes no absolute
  // number of kept objects.
  std::optional<long> keptPerLoad;
  for (const HostCase &c : kHostCases) {
    SCOPED_TRACE(c.version ? std::to_string(*c.version) : std::string("no version"));
    qzx_host::Config config;
    config.version = c.version;
    std::vector<std::string> log;
    // Earlier copies still hold their objects, so the counts are read again before each load and
    // only the difference is judged.
    long cfBefore = SimLiveCFObjects(), bundlesBefore = LiveBundles();
    auto registrations = RegisterWith(config, &log);
    // Each copy keeps, for its process, the framework bundle of its late binding (with
    // what the bundle holds), and nothing else.
    EXPECT_EQ(LiveBundles() - bundlesBefore, 1);
    long kept = SimLiveCFObjects() - cfBefore;
    if (keptPerLoad) {
      EXPECT_EQ(kept, *keptPerLoad);
    } else {
      keptPerLoad = kept;
    }
    // A fatal check, because the loop below indexes five registrations.
    ASSERT_EQ(registrations.size(), 5u);
    std::vector<Counts> counts;
    for (int i = 0; i < 5; i++) {
      const auto &r = registrations[i];
      EXPECT_EQ(r.name, kClassNames[i]);
      EXPECT_EQ(r.version, c.level);
      EXPECT_EQ(r.dataSize, kDataSizes[i]) << r.name;
      EXPECT_EQ(r.legacyLayout, c.level == 9);
      EXPECT_FALSE(r.refused) << r.name;
      counts.push_back(
          {r.propertyCount, r.methodCount, r.eventCount, r.constantCount, r.sharedMethodCount, r.sharedPropertyCount});
    }
    const auto &display = registrations[1];
    EXPECT_EQ(display.propertyCount, 1u) << "Handle";
    EXPECT_EQ(display.constantCount, 17u);
    EXPECT_EQ(display.sharedMethodCount, 14u);
    EXPECT_EQ(display.sharedPropertyCount, 0u);
    EXPECT_EQ(display.eventCount, 0u);
    // The log is expected to be empty. Each line becomes a failure of its own, so one run shows
    // every complaint of the host.
    for (const std::string &line : log) ADD_FAILURE() << "host log: " << line;
    // Both layouts hand the host the same members.
    if (current) EXPECT_TRUE(counts == *current) << "member counts differ between levels";
    else current = counts;
  }
}

TEST(Bundle, RegistersInTheDevelopmentEnvironmentToo) {
  for (bool inRuntime : {false, true}) {
    qzx_host::Config config;
    config.inRuntime = inRuntime;
    std::vector<std::string> log;
    long bundlesBefore = LiveBundles(), cfBefore = SimLiveCFObjects();
    EXPECT_EQ(RegisterWith(config, &log).size(), 5u) << "inRuntime " << inRuntime;
    // Only a built application loads the framework for the late binding.
    EXPECT_EQ(LiveBundles() - bundlesBefore, inRuntime ? 1 : 0) << "inRuntime " << inRuntime;
    // Outside a built application the load must leave nothing behind, so the count of all CF
    // objects is compared and not just that of bundles.
    if (!inRuntime) { EXPECT_EQ(SimLiveCFObjects(), cfBefore); }
  }
}

TEST(Bundle, HostWithoutVersionEntriesStillRegisters) {
  qzx_host::Config config;
  // PluginRegisterClass is still answered, so registration goes ahead, but with nothing to tell
  // the version it falls back to level 9 and the legacy layout.
  config.withheld = {"RegisterPluginVersion", "REALGetRBVersion", "REALinRuntime"};
  std::vector<std::string> log;
  auto registrations = RegisterWith(config, &log);
  ASSERT_EQ(registrations.size(), 5u);
  for (const auto &r : registrations) {
    EXPECT_EQ(r.version, 9u);
    EXPECT_TRUE(r.legacyLayout);
  }
}

// The ELF sections of a 32-bit shared object, by name.
struct ElfFile {
  std::string bytes;
  std::map<std::string, Elf32_Shdr> sections;
  // Kept in file order, because ELF refers to sections by index, as sh_link does. The map by name
  // cannot answer that.
  std::vector<Elf32_Shdr> all;

  explicit ElfFile(const std::string &path) : bytes(ReadFile(path)) {
    // A missing or short file leaves both tables empty, and the section header reads below are not
    // attempted.
    if (bytes.size() < sizeof(Elf32_Ehdr)) return;
    Elf32_Ehdr header;
    std::memcpy(&header, bytes.data(), sizeof header);
    for (int i = 0; i < header.e_shnum; i++) {
      Elf32_Shdr section;
      // Headers are copied out with memcpy because a file offset need not be aligned for the
      // struct. The step is the entry size the file states: header i starts at e_shoff + i *
      // e_shentsize.
      std::memcpy(&section, bytes.data() + header.e_shoff + i * header.e_shentsize, sizeof section);
      all.push_back(section);
    }
    const Elf32_Shdr &names = all.at(header.e_shstrndx);
    // sh_name is an offset into the name table, where each name ends with a zero byte. If two
    // sections share a name, the later one stays in the map.
    for (const Elf32_Shdr &s : all) sections[bytes.data() + names.sh_offset + s.sh_name] = s;
  }
  std::string Contents(const std::string &name) const {
    auto it = sections.find(name);
    if (it == sections.end()) return {};
    return bytes.substr(it->second.sh_offset, it->second.sh_size);
  }
};

TEST(Bundle, ExportsOnlyREALPluginMain) {
  ElfFile elf(PluginPath());
  ASSERT_TRUE(elf.sections.count(".dynsym"));
  const Elf32_Shdr &dynsym = elf.sections[".dynsym"];
  // The symbol table's sh_link is the index of the string table that holds its names.
  const Elf32_Shdr &dynstr = elf.all.at(dynsym.sh_link);
  std::set<std::string> defined;
  // The bound admits whole entries only. With 16-byte symbols, a 48-byte table is read at offsets
  // 0, 16 and 32.
  for (size_t off = 0; off + sizeof(Elf32_Sym) <= dynsym.sh_size; off += sizeof(Elf32_Sym)) {
    Elf32_Sym sym;
    std::memcpy(&sym, elf.bytes.data() + dynsym.sh_offset + off, sizeof sym);
    bool global = ELF32_ST_BIND(sym.st_info) != STB_LOCAL;
    // Undefined symbols are imports and are left out. Weak definitions count as exports too, since
    // only local binding is excluded.
    if (global && sym.st_shndx != SHN_UNDEF) defined.insert(elf.bytes.data() + dynstr.sh_offset + sym.st_name);
  }
  EXPECT_EQ(defined, std::set<std::string>{"REALPluginMain"});
}

TEST(Bundle, NeedsTheApplicationServicesLibrary) {
  ElfFile elf(PluginPath());
  const Elf32_Shdr &dynamic = elf.sections[".dynamic"];
  const Elf32_Shdr &dynstr = elf.all.at(dynamic.sh_link);
  std::vector<std::string> needed;
  for (size_t off = 0; off + sizeof(Elf32_Dyn) <= dynamic.sh_size; off += sizeof(Elf32_Dyn)) {
    Elf32_Dyn entry;
    std::memcpy(&entry, elf.bytes.data() + dynamic.sh_offset + off, sizeof entry);
    // For a DT_NEEDED entry, d_val is an offset into the linked string table, not an address.
    if (entry.d_tag == DT_NEEDED) needed.push_back(elf.bytes.data() + dynstr.sh_offset + entry.d_un.d_val);
    EXPECT_NE(entry.d_tag, DT_RPATH) << "the release comes from the search path";
    EXPECT_NE(entry.d_tag, DT_RUNPATH) << "the release comes from the search path";
  }
  EXPECT_NE(std::find(needed.begin(), needed.end(), "ApplicationServices"), needed.end());
}

TEST(Bundle, InfoPlistSectionHoldsTheBundleDictionary) {
  ElfFile elf(PluginPath());
  std::string plist = elf.Contents("__info_plist");
  // The section must equal the source file byte for byte, so even a trailing zero or a changed
  // line end fails.
  EXPECT_EQ(plist, ReadFile(QZX_INFO_PLIST));
  std::map<std::string, std::string> keys;
  // Takes only keys followed directly by a string value. A key CFBundleVersion followed by a
  // string 13.4 gives keys["CFBundleVersion"] = "13.4". An empty string value still matches and is
  // reported by the last check.
  std::regex pair("<key>([^<]+)</key>\\s*<string>([^<]*)</string>");
  for (std::sregex_iterator it(plist.begin(), plist.end(), pair), end; it != end; ++it) keys[(*it)[1]] = (*it)[2];
  // Looking up an absent key yields an empty string, so a missing key fails these checks just as a
  // wrong value does.
  EXPECT_EQ(keys["CFBundleDevelopmentRegion"], "English");
  EXPECT_EQ(keys["CFBundleInfoDictionaryVersion"], "6.0");
  EXPECT_EQ(keys["CFBundleSignature"], "????");
  EXPECT_EQ(keys["CFBundleShortVersionString"], "13.4");
  EXPECT_EQ(keys["CFBundleVersion"], "13.4");
  for (const char *key : {"CFBundleIdentifier", "CFBundleName", "CFBundleGetInfoString", "NSHumanReadableCopyright"})
    EXPECT_FALSE(keys[key].empty()) << key;
}

}  // namespace
