// The C API over the simulated PC and the driver. No exception leaves it: every entry runs its
// body through Guarded, which turns one into the entry's error result.
#include "t2kdrv/t2kdrv.h"

#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <string>

#include "capi/guarded.hpp"
#include "capi/image_path.hpp"
#include "capi/state_json.hpp"
#include "engines/engine.hpp"
#include "engines/owning_platform.hpp"
#include "t2kdrv/driver.hpp"
#include "t2kdrv/simulated_pc.hpp"

struct t2k_pc {
  t2k::SimulatedPc pc;
};

// One loaded driver: an engine that runs it (the native core, or the real-mode image on the
// emulated CPU), reaching the PC through `platform`, which remembers the DOS blocks it granted.
struct t2k_driver {
  // The platform is built on the SimulatedPc inside `pc`, so the PC must outlive every driver
  // loaded on it.
  explicit t2k_driver(t2k_pc* pc) : owner(pc), platform(pc->pc) {}
  // Frees what a fault in the middle of a call left owned (after the engine let go of its image).
  ~t2k_driver() {
    // Members are destroyed only after this body has run, so without the reset the engine would
    // still be alive when FreeAll takes its blocks back.
    engine.reset();
    platform.FreeAll();
  }
  t2k_driver(const t2k_driver&) = delete;
  t2k_driver& operator=(const t2k_driver&) = delete;
  t2k_pc* owner;
  t2k::OwningPlatform platform;
  // Null only while a loader is still at work. The entries below use it without a check, so a
  // loader hands out a driver only once this is set.
  std::unique_ptr<t2k::Engine> engine;
};

namespace {

using t2k::Guarded;

// The reason for the last failed load on this thread, empty after a successful one. Another thread
// sees its own text, so it must be read on the thread that loaded.
thread_local std::string loadError;

void SetLoadError(const char* text) noexcept {
  // The assignment may allocate and throw; the previous text then stays.
  Guarded([&] { loadError = text; });
}

int FromLoad(t2k::ImageLoadStatus status) {
  switch (status) {
    case t2k::ImageLoadStatus::Ok:
      return T2K_OK;
    case t2k::ImageLoadStatus::Missing:
      return T2K_IMAGE_MISSING;
    case t2k::ImageLoadStatus::Unreadable:
      return T2K_IMAGE_UNREADABLE;
    case t2k::ImageLoadStatus::NotAFile:
      return T2K_IMAGE_NOT_A_FILE;
    case t2k::ImageLoadStatus::TooLarge:
      return T2K_IMAGE_TOO_LARGE;
    // Leaves the switch for the return below, which also catches a value outside the enumeration.
    // With no default here, a compiler that checks enum switches can point out a newly added
    // status.
    case t2k::ImageLoadStatus::Malformed:
      break;
  }
  return T2K_IMAGE_MALFORMED;
}

}  // namespace

extern "C" {

const char* t2k_version(void) noexcept { return T2KDRV_VERSION; }

t2k_pc* t2k_pc_new(uint16_t arena_first, uint16_t arena_end) noexcept {
  return Guarded<t2k_pc*>(nullptr, [&]() -> t2k_pc* {
    // Each bound is defaulted on its own: (0, 0x9000) keeps the default first segment and ends the
    // arena at 0x9000. Make gives nothing back for an arena it refuses, which the caller sees as
    // null.
    auto pc = t2k::SimulatedPc::Make(
        arena_first != 0 ? arena_first : t2k::SimulatedPc::kDefaultArenaFirst,
        arena_end != 0 ? arena_end : t2k::SimulatedPc::kDefaultArenaEnd);
    if (!pc) return nullptr;
    return new (std::nothrow) t2k_pc{std::move(*pc)};
  });
}

void t2k_pc_free(t2k_pc* pc) noexcept { delete pc; }

uint8_t* t2k_pc_memory(t2k_pc* pc) noexcept { return pc != nullptr ? pc->pc.Memory() : nullptr; }

int t2k_dos_alloc(t2k_pc* pc, uint16_t paragraphs, uint16_t* segment, uint16_t* largest) noexcept {
  if (pc == nullptr) return 8;
  return Guarded(8, [&] {
    const t2k::DosReply reply = pc->pc.DosAllocate(paragraphs);
    // The segment is written only on success, while largest is written either way: a granted
    // request for 0x100 paragraphs reports 0x100, a refused one what DosAllocate says is the
    // largest.
    if (segment != nullptr && reply.error == 0) *segment = reply.segment;
    if (largest != nullptr) *largest = reply.error == 0 ? paragraphs : reply.largest;
    return int{reply.error};
  });
}

int t2k_dos_free(t2k_pc* pc, uint16_t segment) noexcept {
  if (pc == nullptr) return 9;
  return Guarded(9, [&] { return int{pc->pc.DosFree(segment)}; });
}

const char* t2k_pc_console(const t2k_pc* pc) noexcept {
  return pc != nullptr ? pc->pc.Console().c_str() : "";
}

void t2k_pc_video(const t2k_pc* pc, uint8_t* mode, uint8_t* page) noexcept {
  if (pc == nullptr) return;
  const t2k::VideoState video = pc->pc.Video();
  if (mode != nullptr) *mode = video.mode;
  if (page != nullptr) *page = video.page;
}

t2k_driver* t2k_load(t2k_pc* pc) noexcept {
  if (pc == nullptr) return nullptr;
  const char* engine = std::getenv("T2K_ENGINE");
  if (engine != nullptr && std::strcmp(engine, "image") == 0) {
    t2k_driver* drv = nullptr;
    // No message is set here because t2k_load_image records its own. The null path makes it search
    // the usual places for the image.
    return t2k_load_image(pc, nullptr, &drv) == 0 ? drv : nullptr;
  }
  if (engine != nullptr && *engine != '\0' && std::strcmp(engine, "native") != 0) {
    // A misspelt engine runs nothing rather than silently the other one.
    SetLoadError("T2K_ENGINE names no engine: set it to native or image, or leave it unset");
    return nullptr;
  }
  t2k_driver* drv = t2k_load_native(pc);
  // t2k_load_native leaves the load error alone, so it is set here; the empty text clears what an
  // earlier failure left.
  SetLoadError(drv != nullptr ? "" : "the DOS arena has no room for the driver image");
  return drv;
}

t2k_driver* t2k_load_native(t2k_pc* pc) noexcept {
  if (pc == nullptr) return nullptr;
  return Guarded<t2k_driver*>(nullptr, [&]() -> t2k_driver* {
    // Until release the unique_ptr owns the driver, so a null engine or an exception runs
    // ~t2k_driver and returns the blocks already granted.
    auto drv = std::make_unique<t2k_driver>(pc);
    drv->engine = t2k::LoadNativeEngine(drv->platform);
    return drv->engine ? drv.release() : nullptr;
  });
}

void t2k_unload(t2k_driver* drv) noexcept {
  if (drv == nullptr) return;
  // The driver's own unload needs the engine, so it comes before the delete. An exception from it
  // is swallowed, and the delete still runs.
  Guarded([&] { drv->engine->Unload(); });
  // Deleting it frees the work buffer, the zoom table and a reserve block that a fault stopped
  // the driver from giving back.
  delete drv;
}

uint16_t t2k_image_segment(const t2k_driver* drv) noexcept {
  if (drv == nullptr) return 0;
  return drv->engine->Segment();
}

int t2k_far_call(t2k_driver* drv, uint16_t offset, const uint16_t* words, size_t count,
                 uint32_t* result) noexcept {
  if (drv == nullptr) return T2K_BAD_OFFSET;
  // A null `words` is accepted only with count 0, which makes an empty span.
  if (words == nullptr && count != 0) return T2K_BAD_WORD_COUNT;
  return Guarded<int>(T2K_FAULT, [&] {
    return static_cast<int>(drv->engine->FarCall(offset, {words, count}, result));
  });
}

int t2k_call(t2k_driver* drv, unsigned slot, const uint16_t* words, size_t count,
             uint32_t* result) noexcept {
  if (drv == nullptr) return T2K_BAD_OFFSET;
  // Valid slots are 0 to kSlotCount - 1; a slot beyond them gives the same code as a null driver.
  if (slot >= t2k::kSlotCount) return T2K_BAD_OFFSET;
  if (words == nullptr && count != 0) return T2K_BAD_WORD_COUNT;
  return Guarded<int>(T2K_FAULT, [&] {
    return static_cast<int>(drv->engine->Call(slot, {words, count}, result));
  });
}

const char* t2k_slot_name(unsigned slot) noexcept {
  const t2k::SlotDescription* d = t2k::DescribeSlot(slot);
  return d != nullptr ? d->name : nullptr;
}

int t2k_slot_words(unsigned slot) noexcept {
  const t2k::SlotDescription* d = t2k::DescribeSlot(slot);
  // -1 rather than 0, so that an unknown slot cannot pass for an entry that takes no words.
  return d != nullptr ? d->words : -1;
}

// A call with a null buf only measures: if it returns n, a buffer of n + 1 bytes holds the whole
// text, as long as the state has not changed in between.
size_t t2k_state_json(const t2k_driver* drv, char* buf, size_t cap) noexcept {
  if (drv == nullptr) return 0;
  return Guarded(size_t{0}, [&] {
    return t2k::CopyOut(t2k::StateJson(drv->engine->State()), buf, cap);
  });
}

int t2k_state_field(const t2k_driver* drv, const char* name, int32_t* value) noexcept {
  if (drv == nullptr || name == nullptr || value == nullptr) return -1;
  return Guarded(-1, [&] {
    // StateField writes a long, so a local takes it and `*value` is set only once the name is
    // found.
    long field = 0;
    if (!t2k::StateField(drv->engine->State(), name, field)) {
      return -1;
    }
    *value = static_cast<int32_t>(field);
    return 0;
  });
}

int t2k_load_image(t2k_pc* pc, const char* path, t2k_driver** drv) noexcept {
  // Cleared before any check, so every failure leaves the caller with null instead of an old
  // pointer.
  if (drv != nullptr) *drv = nullptr;
  if (pc == nullptr || drv == nullptr) {
    SetLoadError("no PC or no place for the driver");
    return T2K_IMAGE_MISSING;
  }
  // Must differ from every code the body can return, or an ordinary load failure would be reported
  // as running out of memory.
  constexpr int kThrew = 1;
  const int status = Guarded(kThrew, [&]() -> int {
    auto loaded = std::unique_ptr<t2k_driver>(new t2k_driver(pc));
    t2k::ImageLoadStatus load = t2k::ImageLoadStatus::Ok;
    std::string why;
    // When no candidate exists FindImage still returns the last one, so the load itself fails as
    // Missing and the message below can list the places searched.
    const std::string file = path != nullptr ? std::string(path) : t2k::FindImage();
    loaded->engine = t2k::LoadImageEngine(loaded->platform, file, load, why);
    if (!loaded->engine) {
      loadError = why;
      // Only a search that found nothing gets the longer message; for a path the caller gave, or a
      // file that exists but does not load, the engine's reason stands.
      if (path == nullptr && load == t2k::ImageLoadStatus::Missing) {
        const char* env = std::getenv("T2K_IMAGE");
        loadError = env != nullptr && *env != '\0'
                        ? why + " (named by T2K_IMAGE)"
                        : "cannot find the image file T2KHIRES.DRV; looked for " +
                              t2k::DescribeCandidates(t2k::ImageCandidates()) +
                              " (T2K_IMAGE names another)";
      }
      return FromLoad(load);
    }
    // Nothing from here on can throw, so the driver is handed over only when T2K_OK is certain to
    // be returned.
    loadError.clear();
    *drv = loaded.release();
    return T2K_OK;
  });
  // Only running out of memory throws; whatever was taken has been given back by then.
  if (status == kThrew) {
    SetLoadError("not enough memory to load the image");
    // This code is shared with an image that really is too large; only the load error text tells
    // the two apart.
    return T2K_IMAGE_TOO_LARGE;
  }
  return status;
}

const char* t2k_image_path(void) noexcept {
  // Keeps the returned pointer valid after the call, until this thread asks again. The search runs
  // on each call, so a changed T2K_IMAGE or a newly installed file is noticed.
  thread_local std::string found;
  return Guarded<const char*>(T2K_IMAGE_INSTALL_PATH, [] {
    found = t2k::FindImage();
    return found.c_str();
  });
}

int t2k_is_image(const t2k_driver* drv) noexcept {
  return drv != nullptr && drv->engine->IsImage() ? 1 : 0;
}

const char* t2k_last_error(const t2k_driver* drv) noexcept {
  return drv != nullptr ? drv->engine->LastError().c_str() : "";
}

// The pointer is into this thread's loadError, so the next load on the thread may change or
// invalidate it; copy the text to keep it.
const char* t2k_load_error(void) noexcept { return loadError.c_str(); }

uint64_t t2k_last_instructions(const t2k_driver* drv) noexcept {
  return drv != nullptr ? drv->engine->LastInstructions() : 0;
}

void t2k_set_instruction_budget(t2k_driver* drv, uint64_t instructions) noexcept {
  if (drv != nullptr) drv->engine->SetBudget(instructions);
}

size_t t2k_image_stack_used(const t2k_driver* drv) noexcept {
  return drv != nullptr ? static_cast<size_t>(drv->engine->MostStackBytes()) : 0;
}

}  // extern "C"
