/* t2kdrv: a display driver for 640 x 400 monochrome graphics, on a simulated PC.
 *
 * A host makes a PC, loads the driver image into it, calls the handshake at offset 0 of the image
 * and then the 52 slots of the dispatch table, exactly as a real-mode host far-calls them. */
#ifndef T2KDRV_T2KDRV_H
#define T2KDRV_T2KDRV_H

#include <stddef.h>
#include <stdint.h>

#include "t2kdrv/version.h" /* T2KDRV_VERSION "major.minor.patch" and its parts */

#if defined(__GNUC__)
#define T2K_API __attribute__((visibility("default")))
#else
#define T2K_API
#endif

/* No function of this API lets an exception out: a failure is a result. */
#ifdef __cplusplus
#define T2K_NOEXCEPT noexcept
#else
#define T2K_NOEXCEPT
#endif

#ifdef __cplusplus
extern "C" {
#endif

/* The version of the library that runs: T2KDRV_VERSION of its build, which a program compiled
   against another version's header can compare with its own. */
T2K_API const char* t2k_version(void) T2K_NOEXCEPT;

typedef struct t2k_pc t2k_pc;         /* a simulated PC */
typedef struct t2k_driver t2k_driver; /* one loaded driver image */
enum { T2K_OK = 0, T2K_BAD_OFFSET = -1, T2K_BAD_WORD_COUNT = -2 };

/* A PC whose DOS arena starts with the block header at segment arena_first and ends before segment
   arena_end; 0 for either takes the default (0x0800, 0xA000). NULL if the two make no arena. */
T2K_API t2k_pc* t2k_pc_new(uint16_t arena_first, uint16_t arena_end) T2K_NOEXCEPT;
T2K_API void t2k_pc_free(t2k_pc* pc) T2K_NOEXCEPT;
/* 1,048,576 bytes; linear = seg * 16 + off */
T2K_API uint8_t* t2k_pc_memory(t2k_pc* pc) T2K_NOEXCEPT;
/* Both: 0 or the DOS error code. */
T2K_API int t2k_dos_alloc(t2k_pc* pc, uint16_t paragraphs, uint16_t* segment,
                          uint16_t* largest) T2K_NOEXCEPT;
T2K_API int t2k_dos_free(t2k_pc* pc, uint16_t segment) T2K_NOEXCEPT;
/* All text printed through DOS 09h. */
T2K_API const char* t2k_pc_console(const t2k_pc* pc) T2K_NOEXCEPT;
T2K_API void t2k_pc_video(const t2k_pc* pc, uint8_t* mode, uint8_t* page) T2K_NOEXCEPT;

/* The image in a new DOS block; NULL if DOS refuses it. */
T2K_API t2k_driver* t2k_load(t2k_pc* pc) T2K_NOEXCEPT;
/* Releases the image block and every other DOS block the driver still owns, whatever state a
   fault in the middle of a call left it in. */
T2K_API void t2k_unload(t2k_driver* drv) T2K_NOEXCEPT;
T2K_API uint16_t t2k_image_segment(const t2k_driver* drv) T2K_NOEXCEPT;

/* A far call to image_segment:offset with `count` argument words in the order the host pushes them
   (declaration order; a far pointer is two words, segment first). Stores DX:AX in *result (DX in
   the high half; 0 for an entry without a result) when result is not NULL. Nothing runs and an
   error is returned for an offset that is no entry or a count that is not the entry's argument
   words. */
T2K_API int t2k_far_call(t2k_driver* drv, uint16_t offset, const uint16_t* words, size_t count,
                         uint32_t* result) T2K_NOEXCEPT;
/* The same through slot `slot` of the dispatch table; T2K_BAD_OFFSET for a slot past 51. */
T2K_API int t2k_call(t2k_driver* drv, unsigned slot, const uint16_t* words, size_t count,
                     uint32_t* result) T2K_NOEXCEPT;

T2K_API const char* t2k_slot_name(unsigned slot) T2K_NOEXCEPT; /* NULL past 51 */
T2K_API int t2k_slot_words(unsigned slot) T2K_NOEXCEPT;        /* -1 past 51 */

/* The persistent DriverState fields as one JSON object keyed by their names: cursorX ... workBuffer
   (its segment), combineOp as "OR" or "XOR", savedAttributes as a nested object of its ten fields,
   savedBlockOffset, savedBlockWidth, savedBlockRows, all numbers in decimal. Writes at most cap
   bytes with the NUL and returns the length the whole text needs. */
T2K_API size_t t2k_state_json(const t2k_driver* drv, char* buf, size_t cap) T2K_NOEXCEPT;
/* One field of that JSON by its name ("clipXMin"; a saved attribute by its own, "savedClipXMin")
   as a number: combineOp is 0 for OR and 1 for XOR, workBuffer the segment. Returns 0 and stores
   the value, or -1 and stores nothing for an unknown name or a NULL argument. */
T2K_API int t2k_state_field(const t2k_driver* drv, const char* name, int32_t* value) T2K_NOEXCEPT;

/* The image engine --------------------------------------------------------------------------
   The real-mode image file T2KHIRES.DRV loaded into the PC as DOS function 4B03h loads an overlay
   (one DOS block of the PC's arena, relocations applied), and every far call run on an emulated
   x86 CPU over the PC's own memory, with INT 21h and INT 10h served by the PC. The calls above
   work the same on a driver loaded this way. With T2K_ENGINE=image in the environment, t2k_load
   loads the image from t2k_image_path() instead of using the native driver; with T2K_ENGINE unset,
   empty or native it loads the native driver, and with any other value it loads nothing. */
enum {
  T2K_FAULT = -3, /* the image faulted, ran away or came back with host registers changed */
  T2K_IMAGE_MISSING = -10,    /* there is no image file at the path */
  T2K_IMAGE_MALFORMED = -11,  /* it is no MZ image of this driver */
  T2K_IMAGE_TOO_LARGE = -12,  /* the arena has no block for its load module, or the file is
                                 larger than any image a DOS arena holds (2 x FFFF0h bytes) */
  T2K_IMAGE_NOT_A_FILE = -13, /* the path names a directory, a device, a FIFO or a socket */
  T2K_IMAGE_UNREADABLE = -14  /* the file cannot be opened or read */
};
/* Loads the image at `path` (NULL: t2k_image_path()). Returns 0 and stores the driver, or one of
   the T2K_IMAGE_ errors, with t2k_load_error() saying why; then nothing in the PC has changed.
   Only a regular file is read, and no more of it than the bound above. */
T2K_API int t2k_load_image(t2k_pc* pc, const char* path, t2k_driver** drv) T2K_NOEXCEPT;
/* The native driver, whatever T2K_ENGINE says. */
T2K_API t2k_driver* t2k_load_native(t2k_pc* pc) T2K_NOEXCEPT;
/* The image file t2k_load_image reads when given no path: $T2K_IMAGE if set; otherwise the
   first that exists of the image installed beside this library (LIBDIR/../share/t2kdrv), the one
   installed beside the running program (BINDIR/../share/t2kdrv), the image of the build tree and
   the configured installation's; the last of these when none exists. When none exists,
   t2k_load_error lists every path tried. The text stays valid until the next call of this
   function on the same thread. */
T2K_API const char* t2k_image_path(void) T2K_NOEXCEPT;
/* 1 for the image engine, 0 for the native one. */
T2K_API int t2k_is_image(const t2k_driver* drv) T2K_NOEXCEPT;
/* What made the last load or call fail, "" when nothing did. */
T2K_API const char* t2k_last_error(const t2k_driver* drv) T2K_NOEXCEPT;
/* The same for the last failed t2k_load or t2k_load_image. */
T2K_API const char* t2k_load_error(void) T2K_NOEXCEPT;
/* Instructions the emulated CPU ran in the last call (0 on the native engine). */
T2K_API uint64_t t2k_last_instructions(const t2k_driver* drv) T2K_NOEXCEPT;
/* The most instructions one call may run before it counts as a runaway (T2K_FAULT). */
T2K_API void t2k_set_instruction_budget(t2k_driver* drv, uint64_t instructions) T2K_NOEXCEPT;
/* The most bytes of its own stack the image has used so far. */
T2K_API size_t t2k_image_stack_used(const t2k_driver* drv) T2K_NOEXCEPT;

/* High-level emulation ----------------------------------------------------------------------
   An x86 emulator that runs a DOS host lets the native driver serve the far calls into the
   driver file the host loaded, instead of running the file's code. The emulator keeps its own
   1 MiB of real-mode memory and its own DOS and video BIOS; the driver reaches them through two
   callbacks that take the registers as the interrupt would see them:
     INT 21h  AH=09h print DS:DX up to '$';  AH=48h allocate BX paragraphs (AX = segment);
              AH=49h free the block at ES;   AH=4Ah resize the block at ES to BX paragraphs.
              On failure the carry flag is set, AX holds the DOS error code and, for 48h and
              4Ah, BX the largest size available.
     INT 10h  AH=0Fh read AL = mode, BH = page;  AH=00h set mode AL;  AH=05h select page AL;
              AH=02h set the cursor of page BH to row DH, column DL.
   Registers the driver does not load are 0 on the way in, the flags too (carry clear); a
   callback leaves the results in the same structure and nothing of it reaches the emulated CPU.
   A DOS block is placed by four requests: 48h with BX=FF00h, which must be refused with the
   carry set, AX=8 and BX the largest free block L; 48h for a reserve of L - N - 2; 48h for the
   block of N paragraphs; 49h for the reserve. The handshake (magic not A55Ah) resizes the
   file's block (4Ah) and prints DS:DX = load segment:0007h (09h). OpenDisplay reads the mode
   (0Fh) and sets mode 9 (00h): from then on show the frame buffer, 32,000 bytes at E000:0000,
   row y at byte y * 80, pixel x in byte x / 8 with the most significant bit leftmost, a set bit
   lit. CloseDisplay sets the saved mode (00h), page (05h) and cursor (02h) back. */
typedef struct t2k_regs {
  uint16_t ax, bx, cx, dx, si, di, ds, es;
  uint16_t flags; /* bit 0: carry, as the service leaves it */
} t2k_regs;

typedef struct t2k_services {
  void* context; /* handed back to every callback */
  void (*int21)(void* context, t2k_regs* regs);
  void (*int10)(void* context, t2k_regs* regs);
} t2k_services;

typedef struct t2k_hle t2k_hle; /* the native driver attached to one loaded driver file */

/* Attaches the driver to `memory` (1,048,576 bytes, linear = seg * 16 + off, kept by the caller)
   for the driver file that the emulator loaded at image_segment. The file's header is used as
   loaded: the dispatch table at offset 73h names the entries. image_paragraphs is the size of
   what was loaded, rounded up to paragraphs: the handshake keeps that much of the block (0 keeps
   the 1,096 of the native layout). The driver's state is its own and starts with the load-time
   defaults. NULL when memory or services is NULL or a callback is missing. */
T2K_API t2k_hle* t2k_hle_attach(uint8_t* memory, uint16_t image_segment, uint16_t image_paragraphs,
                                const t2k_services* services) T2K_NOEXCEPT;
T2K_API void t2k_hle_detach(t2k_hle* hle) T2K_NOEXCEPT;

/* Serves one far call that has just reached cs:ip, with ss:sp the stack as the call left it (the
   return offset and segment on top, the argument words above them, the last one pushed lowest).
   ip 0 is the handshake; any other ip must be a word of the loaded dispatch table. Reads the
   argument words from the emulated stack, runs the entry and stores AX, DX and the bytes of
   arguments that the entry's far return removes (the caller then pops the return address and
   pop_bytes more, as RETF pop_bytes does); every other register stays as the host left it.
   T2K_BAD_OFFSET and nothing runs when cs is not the attached segment or ip is no entry. Any out
   pointer may be NULL. */
T2K_API int t2k_hle_far_call(t2k_hle* hle, uint16_t cs, uint16_t ip, uint16_t ss, uint16_t sp,
                             uint16_t* ax, uint16_t* dx, uint16_t* pop_bytes) T2K_NOEXCEPT;

/* The state JSON of t2k_state_json for the attached driver. */
T2K_API size_t t2k_hle_state_json(const t2k_hle* hle, char* buf, size_t cap) T2K_NOEXCEPT;

#ifdef __cplusplus
}
#endif

#endif /* T2KDRV_T2KDRV_H */
