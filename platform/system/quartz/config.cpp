// Configuration transactions. Begin makes a configuration object that records changes per
// display; Complete applies them all in one change, to the levels its option names (the
// running arrangement always, the session for ForSession and Permanently, the permanent one
// for Permanently). Complete and Cancel end the transaction and release the configuration
// whatever they answer, an injected fault included. A null configuration gives
// kCGErrorIllegalArgument; one that is finished (still allocated because the program retained
// it) or already freed is misuse: recorded, and answered kCGErrorIllegalArgument.
#include "cg_types.h"
#include "events.h"
#include "modes.h"
#include "placement.h"
#include "sim_log.h"

#include "cf/internal.h"
#include "simulator.h"

using namespace qzx_quartz;

namespace {

using Hold = std::lock_guard<std::recursive_mutex>;

// The record of an open configuration, or null: a freed object or another type is recorded by
// the CF check itself, a finished one here.
ConfigRec *Open(CGDisplayConfigRef config, const char *function) {
  if (!config || !qzx_cf::ExpectType(config, TypeID(kConfig), function)) return nullptr;
  auto *rec = RecordOf<ConfigRec>(config, kConfig);
  if (rec && rec->finished) {
    SimRecordMisuse("a finished configuration", function, config);
    return nullptr;
  }
  return rec;
}

Change &ChangeOf(ConfigRec &rec, uint32_t display) {
  for (Change &c : rec.changes)
    if (c.display == display) return c;
  rec.changes.push_back(Change());
  rec.changes.back().display = display;
  return rec.changes.back();
}

// Ends an open transaction: takes its changes and releases the configuration (the program's
// own reference, given with Begin). False when it was not open.
bool Finish(CGDisplayConfigRef config, const char *function, std::vector<Change> *changes) {
  {
    Hold hold(Lock());
    ConfigRec *rec = Open(config, function);
    if (!rec) return false;
    rec->finished = true;
    if (changes) *changes = std::move(rec->changes);
  }
  CFRelease(config);
  return true;
}

// Runs one configure call: the configuration and the display must be known.
template <class F>
CGError Configure(CGDisplayConfigRef config, CGDirectDisplayID display, const char *function, F record) {
  Hold hold(Lock());
  ConfigRec *rec = Open(config, function);
  Display *d = FindOnline(display);
  if (!rec || !d) return kCGErrorIllegalArgument;
  return record(*d, ChangeOf(*rec, display));
}

}  // namespace

extern "C" {

CGError CGBeginDisplayConfiguration(CGDisplayConfigRef *config) {
  QZX_CALL(static_cast<const void *>(config));
  int32_t code;
  if (config) *config = nullptr;
  if (QZX_FAULT(code)) return code;
  if (!config) return kCGErrorIllegalArgument;
  CFTypeRef obj = QZXCFCreateInstance(TypeID(kConfig), sizeof(void *));
  if (!obj) return kCGErrorFailure;
  *static_cast<void **>(QZXCFInstanceData(obj)) = new ConfigRec;
  *config = (CGDisplayConfigRef)obj;
  return kCGErrorSuccess;
}

CGError CGConfigureDisplayOrigin(CGDisplayConfigRef config, CGDirectDisplayID display, int32_t x, int32_t y) {
  QZX_CALL(static_cast<const void *>(config), display, x, y);
  int32_t code;
  if (QZX_FAULT(code)) return code;
  return Configure(config, display, __func__, [&](Display &, Change &c) {
    c.hasOrigin = true;
    c.x = x;
    c.y = y;
    c.mirrorAfterOrigin = false;
    return kCGErrorSuccess;
  });
}

CGError CGConfigureDisplayMode(CGDisplayConfigRef config, CGDirectDisplayID display, CFDictionaryRef mode) {
  QZX_CALL(static_cast<const void *>(config), display, CFArg{mode});
  int32_t code;
  if (QZX_FAULT(code)) return code;
  return Configure(config, display, __func__, [&](Display &d, Change &c) {
    long index = ModeIndexOfDict(d, mode);
    if (index < 0) return kCGErrorIllegalArgument;
    c.hasMode = true;
    c.mode = static_cast<size_t>(index);
    return kCGErrorSuccess;
  });
}

CGError CGConfigureDisplayWithDisplayMode(CGDisplayConfigRef config, CGDirectDisplayID display, CGDisplayModeRef mode,
                                          CFDictionaryRef options) {
  QZX_CALL(static_cast<const void *>(config), display, CFArg{mode}, CFArg{options});
  int32_t code;
  if (QZX_FAULT(code)) return code;
  return Configure(config, display, __func__, [&](Display &d, Change &c) {
    long index = ModeIndexOfObject(d, mode);
    if (index < 0) return kCGErrorIllegalArgument;
    c.hasMode = true;
    c.mode = static_cast<size_t>(index);
    return kCGErrorSuccess;
  });
}

CGError CGConfigureDisplayStereoOperation(CGDisplayConfigRef config, CGDirectDisplayID display, boolean_t stereo,
                                          boolean_t forceBlueLine) {
  QZX_CALL(static_cast<const void *>(config), display, stereo, forceBlueLine);
  int32_t code;
  if (QZX_FAULT(code)) return code;
  return Configure(config, display, __func__, [&](Display &d, Change &c) {
    if (!d.stereoCapable) return stereo ? kCGErrorRangeCheck : kCGErrorSuccess;  // off: nothing to change
    c.hasStereo = true;
    c.stereo = stereo != 0;
    return kCGErrorSuccess;
  });
}

CGError CGConfigureDisplayMirrorOfDisplay(CGDisplayConfigRef config, CGDirectDisplayID display,
                                          CGDirectDisplayID master) {
  QZX_CALL(static_cast<const void *>(config), display, master);
  int32_t code;
  if (QZX_FAULT(code)) return code;
  return Configure(config, display, __func__, [&](Display &d, Change &c) {
    if (master != kCGNullDirectDisplay) {
      Display *m = FindOnline(master);
      if (!m || m->id == d.id || m->now.mirrorOf == d.id) return kCGErrorIllegalArgument;
    }
    c.hasMirror = true;
    c.master = master;
    c.mirrorAfterOrigin = c.hasOrigin;
    return kCGErrorSuccess;
  });
}

CGError CGCancelDisplayConfiguration(CGDisplayConfigRef config) {
  QZX_CALL(static_cast<const void *>(config));
  int32_t code;
  bool faulted = QZX_FAULT(code);
  if (!Finish(config, __func__, nullptr)) return faulted ? code : kCGErrorIllegalArgument;
  return faulted ? code : kCGErrorSuccess;
}

CGError CGCompleteDisplayConfiguration(CGDisplayConfigRef config, CGConfigureOption option) {
  QZX_CALL(static_cast<const void *>(config), option);
  int32_t code;
  bool faulted = QZX_FAULT(code);
  std::vector<Change> changes;
  if (!Finish(config, __func__, &changes)) return faulted ? code : kCGErrorIllegalArgument;
  if (faulted) return code;
  if (option > kCGConfigurePermanently) return kCGErrorIllegalArgument;
  if (changes.empty()) {
    Hold hold(Lock());
    Sys().lastCommitLevel = static_cast<int>(option);
    return kCGErrorSuccess;
  }
  return Reconfigure([&](bool apply) {
    for (const Change &c : changes)
      if (!FindOnline(c.display)) return kCGErrorIllegalArgument;
    if (!apply) return kCGErrorSuccess;
    ApplyChanges(kLevelNow, changes);
    if (option >= kCGConfigureForSession) ApplyChanges(kLevelSession, changes);
    if (option == kCGConfigurePermanently) ApplyChanges(kLevelPermanent, changes);
    Sys().lastCommitLevel = static_cast<int>(option);
    return kCGErrorSuccess;
  });
}

void CGRestorePermanentDisplayConfiguration(void) {
  QZX_CALL();
  Reconfigure([](bool apply) {
    if (!apply) return kCGErrorSuccess;
    for (Display &d : Sys().displays) d.now = d.session = d.permanent;
    Sys().mainID = Sys().sessionMainID = Sys().permanentMainID;
    return kCGErrorSuccess;
  });
}

}  // extern "C"
