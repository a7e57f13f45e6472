/*
 * Turns a path into a linked image, once per real path, and answers questions about the images it
 * holds. A load reads and checks the file, maps it, applies the fixups inside write windows,
 * checks the initialisers and enters the image in a table; only then do the initialisers run. One
 * mutex guards that table and is released before any code of the image is called. Entries are not
 * removed, so image pointers and load-order numbers stay valid. The C entry points at the end wrap
 * the same functions and keep the error message per thread.
 */
#include "loader.h"

#include <sys/stat.h>

#include <climits>
#include <cstdlib>
#include <fstream>
#include <map>
#include <memory>
#include <mutex>

#include "bind.h"
#include "exports.h"
#include "image_file.h"
#include "import_slots.h"
#include "mapping.h"
#include "rebase.h"
#include "stand_ins.h"
#include "writes.h"

#if defined(QZX_SANITIZE)
#include <sanitizer/lsan_interface.h>
#endif

extern char **environ;

namespace qzx_loader {

struct Image {
  ImageFile file;
  Mapping mapping;
  uint64_t order = 0;  // when it was loaded
};

namespace {

std::mutex &LoaderLock() {
  static std::mutex lock;
  return lock;
}

// Images by real path; they stay until the process ends, as code from them may still run.
std::map<std::string, std::unique_ptr<Image>> &Loaded() {
  // Held through a pointer that is not deleted, so no destructor frees the images during process
  // exit.
  static auto *images = new std::map<std::string, std::unique_ptr<Image>>();
  return *images;
}

const StandIns *TheStandIns(std::string *error) {
  static StandIns standIns;
  static std::string failure;
  static bool opened = OpenStandIns(&standIns, &failure);
  if (!opened) *error = failure;
  return opened ? &standIns : nullptr;
}

// The image addresses of the initialiser pointers (S_MOD_INIT_FUNC_POINTERS), in order.
std::vector<uint32_t> InitialiserSlots(const ImageFile &file) {
  // Bytes at the end of a section that do not fill a word are ignored: a size of 10 gives two
  // slots, at addr and addr + 4.
  std::vector<uint32_t> slots;
  for (const Segment &seg : file.segments)
    for (const macho::Section &sect : seg.sections)
      if ((sect.flags & macho::SECTION_TYPE) == macho::S_MOD_INIT_FUNC_POINTERS)
        for (uint32_t i = 0; i < sect.size / 4; ++i) slots.push_back(sect.addr + i * 4);
  return slots;
}

// The initialisers, in order, with the arguments dyld gives them.
void RunInitialisers(const Image &image) {
  using Initialiser = void (*)(int, const char **, char **, const char **, void *);
  static const char *noArguments[] = {nullptr};
  for (uint32_t slot : InitialiserSlots(image.file)) {
    // The word can be read without a null test because Link has already refused an image with an
    // unreadable slot. Rebasing has slid it, so it is a process address and is called as it
    // stands.
    uint32_t address = *WordAt(image.mapping, slot);
    reinterpret_cast<Initialiser>(uintptr_t(address))(0, noArguments, environ, noArguments, nullptr);
  }
}

// Each initialiser must lie in a segment of the image that may run (a damaged pointer into
// data would otherwise be called).
bool InitialisersInImage(const Image &image, std::string *error) {
  for (uint32_t slot : InitialiserSlots(image.file)) {
    const uint32_t *word = WordAt(image.mapping, slot);
    // The slot holds a slid address while the mapping is asked by image address, so the slide
    // comes off first: with a slide of 0x10000000, a word of 0x10001F00 is checked as 0x1F00.
    uint32_t target = word ? *word - image.mapping.slide : 0;
    if (!word || !image.mapping.At(target, 1)) {
      *error = "initialiser outside the image in " + image.file.path;
      return false;
    }
    // Asked separately from the test above only to give a more exact message.
    if (!image.mapping.At(target, 1, kExecute)) {
      *error = "initialiser in a segment that is not executable in " + image.file.path;
      return false;
    }
  }
  return true;
}

// Rebasing and binding in the form the release reads, inside the write windows of the
// segments that text relocations patch.
bool Link(Image &image, const StandIns &standIns, std::string *error) {
  BindContext context{image.file, image.mapping, standIns};
  bool compressed = image.file.dyldInfo.has_value();
  // The windows must be open before the first fixup, since a write into a segment without write
  // permission fails the load.
  if (!SetTextRelocationWindows(image.file, &image.mapping, true, error)) return false;
  bool ok = compressed ? RebaseCompressed(image.file, image.mapping, error) && BindCompressed(context, error)
                       : RebaseClassic(image.file, image.mapping, error) && BindClassic(context, error);
  // The windows are closed even when a fixup failed. The closing has a message of its own, so that
  // it cannot replace the earlier and more useful one in *error.
  std::string closing;
  if (!SetTextRelocationWindows(image.file, &image.mapping, false, &closing) && ok) {
    *error = closing;
    return false;
  }
  // Comes last for two reasons: the initialiser pointers have their final values only after the
  // fixups, and the segments have their own protections back only once the windows are closed.
  return ok && InitialisersInImage(image, error);
}

// Writable segments hold the bundle's pointers to what it allocates; the leak checker must
// see them as it sees a library's data.
void RegisterWithLeakChecker(const Image &image) {
#if defined(QZX_SANITIZE)
  for (const Segment &seg : image.file.segments)
    if (seg.initprot & macho::VM_PROT_WRITE) __lsan_register_root_region(image.mapping.At(seg.vmaddr, 0), seg.vmsize);
#else
  (void)image;
#endif
}

// A failure up to and including MapSegments leaves nothing mapped, as that function unmaps after
// itself; a failure in Link comes later, so the pages are given back here.
std::unique_ptr<Image> LoadFresh(const std::string &path, const StandIns &standIns, std::string *error) {
  auto image = std::make_unique<Image>();
  if (!ReadImageFile(path, standIns.release, &image->file, error) || !CheckLibraries(image->file, error) ||
      !MapSegments(image->file, &image->mapping, error))
    return nullptr;
  if (!Link(*image, standIns, error)) {
    Unmap(&image->mapping);
    return nullptr;
  }
  RegisterWithLeakChecker(*image);
  return image;
}

thread_local std::string tLastError;

}  // namespace

Image *Load(const std::string &path, std::string *error) {
  std::string message;
  const StandIns *standIns = TheStandIns(&message);
  char real[PATH_MAX];
  // The real path is the table's key, so a symbolic link and its target find the same image.
  if (standIns && !realpath(path.c_str(), real)) message = "image not found: " + path;
  if (!message.empty()) {
    *error = message;
    return nullptr;
  }
  Image *image;
  {
    // Held for the whole load, so two threads that ask for the same new file get one image and not
    // two.
    std::lock_guard<std::mutex> lock(LoaderLock());
    auto found = Loaded().find(real);
    // An image already in the table is returned without running its initialisers a second time.
    if (found != Loaded().end()) return found->second.get();
    std::unique_ptr<Image> fresh = LoadFresh(path, *standIns, &message);
    if (!fresh) {
      *error = message;
      return nullptr;
    }
    image = fresh.get();
    // Taken before the insertion, so the first image gets 0, the second 1, and so on without gaps.
    // LoadedRanges uses the number as an index.
    image->order = Loaded().size();
    Loaded()[real] = std::move(fresh);
  }
  // The loader's mutex is not recursive: a nested Load from an initialiser would block on it for
  // ever if it were still held.
  RunInitialisers(*image);  // outside the lock: an initialiser may load another image
  return image;
}

void *FindExport(const Image *image, const std::string &symbol) {
  if (!image) return nullptr;
  return reinterpret_cast<void *>(uintptr_t(qzx_loader::FindExport(image->file, image->mapping, symbol)));
}

Range MappedRange(const Image *image) {
  return image ? Range{reinterpret_cast<uintptr_t>(image->mapping.base), image->mapping.size} : Range{0, 0};
}

std::vector<Range> LoadedRanges() {
  std::lock_guard<std::mutex> lock(LoaderLock());
  // The table is sorted by path, so each range is put at its image's order number; these run from
  // 0 to size - 1 and fill the vector exactly.
  std::vector<Range> ranges(Loaded().size());
  for (const auto &entry : Loaded()) ranges[entry.second->order] = MappedRange(entry.second.get());
  return ranges;
}

bool ImportAt(uintptr_t slot, std::string *symbol, std::string *image) {
  // Waiting could hang a dying process, as the thread that holds the lock may be the one that
  // crashed.
  std::unique_lock<std::mutex> lock(LoaderLock(), std::try_to_lock);
  if (!lock.owns_lock()) return false;
  for (const auto &entry : Loaded()) {
    std::string name = ImportAtSlot(entry.second->file, entry.second->mapping, slot);
    if (name.empty()) continue;
    *symbol = name;
    *image = entry.second->file.path;
    return true;
  }
  return false;
}

std::string RunningRelease() {
  std::string error;
  const StandIns *standIns = TheStandIns(&error);
  return standIns ? standIns->release.name : "";
}

bool IsMachO(const std::string &path) {
  // Only a regular file is read: opening a FIFO would wait for a writer.
  struct stat info;
  if (stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return false;
  std::ifstream in(path, std::ios::binary);
  uint32_t magic = 0;
  // A file shorter than four bytes fails the read and counts as not Mach-O.
  return in.read(reinterpret_cast<char *>(&magic), 4) && magic == macho::MH_MAGIC;
}

}  // namespace qzx_loader

extern "C" void *QZXDyldOpen(const char *path) {
  // Cleared first, so that a message from an earlier failure does not outlast a later success.
  qzx_loader::tLastError.clear();
  if (!path) {
    qzx_loader::tLastError = "no path";
    return nullptr;
  }
  return qzx_loader::Load(path, &qzx_loader::tLastError);
}

// Mach-O names carry a leading underscore that the caller leaves out: "REALPluginMain" is looked
// up as "_REALPluginMain". A failed lookup sets no message.
extern "C" void *QZXDyldSymbol(void *handle, const char *name) {
  if (!handle || !name) return nullptr;
  return qzx_loader::FindExport(static_cast<qzx_loader::Image *>(handle), std::string("_") + name);
}

// The pointer leads into this thread's own string, so a caller that needs the text after its next
// QZXDyldOpen must copy it.
extern "C" const char *QZXDyldError(void) { return qzx_loader::tLastError.c_str(); }

extern "C" int QZXDyldIsMachO(const char *path) { return path && qzx_loader::IsMachO(path) ? 1 : 0; }
