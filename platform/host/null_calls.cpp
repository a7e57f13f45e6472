// A call of a weak import that the running release lacks. The import is null, so the call
// jumps to address 0 and the process gets SIGSEGV with EIP 0, as on the Mac, where the host
// dies. Before it goes, the host names what was called: nothing has run at address 0, so the
// return address on the stack follows the calling instruction and every register is as it was
// at the call. The calling instruction gives the pointer slot the target came from (a call
// through memory, or a call of a stub that jumps through memory: the Linux library's PLT, the
// bundle's __stubs), and the slot gives the import: the system's loader knows the bundle's
// slots, the ELF image's relocations name the Linux library's. The message also names the
// member the host was calling (MemberScope). Any other fault goes on to the handler that was
// there before.
#include <dlfcn.h>
#include <elf.h>
#include <link.h>
#include <loader.h>
#include <signal.h>
#include <sys/uio.h>
#include <ucontext.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "runtime.h"
#include "simulator.h"

namespace qzx_host {
namespace {

thread_local const char *tMemberClass = nullptr;
thread_local const char *tMemberName = nullptr;

struct sigaction gPrevious;

// Reads `size` bytes at `address` of this process without faulting; false where unmapped.
bool SafeRead(uintptr_t address, void *out, size_t size) {
  iovec local{out, size}, remote{reinterpret_cast<void *>(address), size};
  return process_vm_readv(getpid(), &local, 1, &remote, 1, 0) == ssize_t(size);
}

uint32_t Register(const ucontext_t *context, int number) {  // ModRM numbering: eax ecx edx ebx esp ebp esi edi
  static const int kRegisters[8] = {REG_EAX, REG_ECX, REG_EDX, REG_EBX, REG_ESP, REG_EBP, REG_ESI, REG_EDI};
  return uint32_t(context->uc_mcontext.gregs[kRegisters[number & 7]]);
}

// The memory operand of an FF /`ext` instruction of `length` bytes (call /2, jmp /4):
// [disp32], [reg], [reg + disp8], [reg + disp32]. 0 for a register operand, an SIB byte or
// another length.
uintptr_t MemoryOperand(const ucontext_t *context, const uint8_t *code, size_t length, int ext) {
  if (code[0] != 0xFF || ((code[1] >> 3) & 7) != ext) return 0;
  int mod = code[1] >> 6, rm = code[1] & 7;
  int32_t disp = 0;
  if (mod == 0 && rm == 5) {  // [disp32], never [ebp]
    if (length != 6) return 0;
    std::memcpy(&disp, code + 2, 4);
    return uint32_t(disp);
  }
  if (rm == 4 || mod == 3) return 0;
  size_t expected = mod == 0 ? 2 : mod == 1 ? 3 : 6;
  if (length != expected) return 0;
  if (mod == 1) disp = int8_t(code[2]);
  if (mod == 2) std::memcpy(&disp, code + 2, 4);
  return Register(context, rm) + uint32_t(disp);
}

// A slot that holds 0, as the slot of a missing weak import does.
bool HoldsNull(uintptr_t slot) {
  uint32_t value = 1;
  return slot && SafeRead(slot, &value, 4) && value == 0;
}

// The slot the call that returns to `ret` took its null target from, or 0 when the calling
// instruction does not say (a call through a register; a tail call leaves no trace).
uintptr_t SlotOfCall(const ucontext_t *context, uintptr_t ret) {
  uint8_t code[6];
  if (SafeRead(ret - 5, code, 5) && code[0] == 0xE8) {  // call rel32 of a stub: jmp through the slot
    int32_t rel;
    std::memcpy(&rel, code + 1, 4);
    uint8_t stub[6];
    uintptr_t target = ret + uint32_t(rel);
    for (size_t length : {6, 3, 2}) {
      uintptr_t slot = SafeRead(target, stub, length) ? MemoryOperand(context, stub, length, 4) : 0;
      if (HoldsNull(slot)) return slot;
    }
  }
  for (size_t length : {6, 3, 2}) {  // call through memory
    uintptr_t slot = SafeRead(ret - length, code, length) ? MemoryOperand(context, code, length, 2) : 0;
    if (HoldsNull(slot)) return slot;
  }
  return 0;
}

struct ElfSearch {
  uintptr_t slot;
  std::string symbol;
};

// The symbol of a GOT or PLT slot of one ELF object: its relocation whose offset is the slot.
int FindElfSlot(dl_phdr_info *info, size_t, void *data) {
  auto *search = static_cast<ElfSearch *>(data);
  uintptr_t base = info->dlpi_addr;
  const Elf32_Dyn *dynamic = nullptr;
  bool inside = false;
  for (int i = 0; i < info->dlpi_phnum; ++i) {
    const Elf32_Phdr &ph = info->dlpi_phdr[i];
    if (ph.p_type == PT_DYNAMIC) dynamic = reinterpret_cast<const Elf32_Dyn *>(base + ph.p_vaddr);
    if (ph.p_type == PT_LOAD && search->slot - (base + ph.p_vaddr) < ph.p_memsz) inside = true;
  }
  if (!inside || !dynamic) return 0;
  // The C library's loader has made these absolute where it relocated them in place.
  auto address = [base](uintptr_t p) { return p < base ? p + base : p; };
  uintptr_t symtab = 0, strtab = 0, tables[2] = {0, 0}, sizes[2] = {0, 0};
  for (const Elf32_Dyn *d = dynamic; d->d_tag != DT_NULL; ++d) {
    switch (d->d_tag) {
      case DT_SYMTAB: symtab = address(d->d_un.d_ptr); break;
      case DT_STRTAB: strtab = address(d->d_un.d_ptr); break;
      case DT_REL: tables[0] = address(d->d_un.d_ptr); break;
      case DT_RELSZ: sizes[0] = d->d_un.d_val; break;
      case DT_JMPREL: tables[1] = address(d->d_un.d_ptr); break;
      case DT_PLTRELSZ: sizes[1] = d->d_un.d_val; break;
    }
  }
  if (!symtab || !strtab) return 0;
  for (int t = 0; t < 2; ++t) {
    const auto *rel = reinterpret_cast<const Elf32_Rel *>(tables[t]);
    for (size_t i = 0; rel && i < sizes[t] / sizeof(Elf32_Rel); ++i) {
      int type = ELF32_R_TYPE(rel[i].r_info);
      bool import = type == R_386_GLOB_DAT || type == R_386_JMP_SLOT || type == R_386_32;
      if (!import || base + rel[i].r_offset != search->slot) continue;
      const auto *symbol = reinterpret_cast<const Elf32_Sym *>(symtab) + ELF32_R_SYM(rel[i].r_info);
      search->symbol = reinterpret_cast<const char *>(strtab) + symbol->st_name;
      return 1;
    }
  }
  return 0;
}

// The function the slot was bound for, without a Mach-O name's leading underscore; "" when no
// image knows the slot.
std::string ImportOfSlot(uintptr_t slot) {
  std::string symbol, image;
  if (qzx_loader::ImportAt(slot, &symbol, &image))
    return symbol.size() > 1 && symbol[0] == '_' ? symbol.substr(1) : symbol;
  ElfSearch search{slot, ""};
  dl_iterate_phdr(FindElfSlot, &search);
  return search.symbol;
}

// Whether `address` lies in the program itself rather than in a plug-in it loaded.
bool InProgram(uintptr_t address) {
  Dl_info in{}, self{};
  return dladdr(reinterpret_cast<void *>(address), &in) && dladdr(reinterpret_cast<void *>(&SafeRead), &self) &&
         in.dli_fbase == self.dli_fbase;
}

void Say(const std::string &text) {
  for (size_t done = 0; done < text.size();) {
    ssize_t n = write(STDERR_FILENO, text.data() + done, text.size() - done);
    if (n <= 0 && errno != EINTR) return;
    if (n > 0) done += size_t(n);
  }
}

// Hands a fault that is not a call of address 0 to the handler that was there before. A
// faulting instruction faults again once that handler is back; a signal sent by a process
// (kill, raise) does not, so it is sent again, and stays pending until this handler returns.
void PassOn(int signal, siginfo_t *info, void *context) {
  if (gPrevious.sa_flags & SA_SIGINFO) {
    gPrevious.sa_sigaction(signal, info, context);
    return;
  }
  if (gPrevious.sa_handler != SIG_DFL && gPrevious.sa_handler != SIG_IGN) {
    gPrevious.sa_handler(signal);
    return;
  }
  bool sent = info->si_code <= 0;  // SI_USER, SI_QUEUE, SI_TKILL: no fault behind it
  if (sent && gPrevious.sa_handler == SIG_IGN) return;
  sigaction(signal, &gPrevious, nullptr);
  if (sent) raise(signal);
}

void OnFault(int signal, siginfo_t *info, void *raw) {
  auto *context = static_cast<ucontext_t *>(raw);
  uint32_t eip = uint32_t(context->uc_mcontext.gregs[REG_EIP]);
  uint32_t ret = 0;
  if (eip != 0 || !SafeRead(uint32_t(context->uc_mcontext.gregs[REG_ESP]), &ret, 4)) {
    PassOn(signal, info, raw);
    return;
  }
  uintptr_t slot = SlotOfCall(context, ret);
  std::string function = slot ? ImportOfSlot(slot) : "";
  std::string caller = InProgram(ret) ? std::string(program_invocation_short_name) : "the plug-in";
  std::string text = std::string(program_invocation_short_name) + ": " + caller + " called ";
  text += function.empty() ? "address 0 (a weak import that this system release lacks, or a null function pointer)"
                           : function + ", which Mac OS X " + SimSystemVersion() + " lacks";
  if (tMemberClass && tMemberName) text += std::string(" (in ") + tMemberClass + "." + tMemberName + ")";
  Say(text + "\n");
  _exit(kNullCallStatus);
}

}  // namespace

MemberScope::MemberScope(const char *cls, const char *member) : cls_(tMemberClass), member_(tMemberName) {
  tMemberClass = cls;
  tMemberName = member;
}

MemberScope::~MemberScope() {
  tMemberClass = cls_;
  tMemberName = member_;
}

void InstallNullCallHandler() {
  static bool installed = false;
  if (installed) return;
  installed = true;
  struct sigaction action {};
  action.sa_sigaction = OnFault;
  action.sa_flags = SA_SIGINFO | SA_ONSTACK;
  sigemptyset(&action.sa_mask);
  sigaction(SIGSEGV, &action, &gPrevious);
}

}  // namespace qzx_host
