// t2k_peers: the driver against the general 1-bpp libraries, side by side, in one process.
//
// Every workload is drawn by the driver through t2k_call, exactly as a host calls it, and the same
// work is drawn by cairo and pixman on their own 640 x 400 A1 surfaces (and, for the full-screen
// fills, compared with a memset of the same 32,000 bytes). The engines run interleaved: each round
// times one batch of every workload on every engine, and the table keeps the minimum over the
// rounds, so a burst of load from elsewhere on the machine costs a round, not a column.
//
// The second table is the driver alone against the size of the work (line length, disc radius, box
// width, text length, bitmap size): a least-squares line through time against units drawn gives the
// constant overhead and the cost per unit, and each size's own cost per unit shows whether it is
// flat.
//
//   t2k_peers [--rounds N] [--json FILE] [--quick] [--only ID]
//
// --json FILE also writes the figures as JSON to FILE (scripts/bench.sh writes
// docs/performance.json); without it only the tables are printed. --only ID runs the driver's
// batches of one workload for 200 rounds and nothing else: a steady load for a profiler; with
// --ops N it runs exactly N operations untimed (for a simulator such as cachegrind, whose counts
// do not depend on the machine's load). A scaling row's ID is its family and size without spaces
// or commas: bitmap.64x64, line.length100.
#include <cairo.h>
#include <pixman.h>

#include <algorithm>
#include <array>
#include <bit>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <new>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "host.hpp"
#include "slot_rows.hpp"

// --- Allocation count ---------------------------------------------------------------------------
// The statically linked objects (the driver and this program) reach malloc through these wrappers
// (see CMakeLists.txt); operator new is replaced as well. Only calls made while a driver batch runs
// are counted.

namespace {
bool g_counting = false;
unsigned long g_allocations = 0;
}  // namespace

extern "C" {
void* __real_malloc(size_t);
void* __real_calloc(size_t, size_t);
void* __real_realloc(void*, size_t);
void __real_free(void*);
void* __wrap_malloc(size_t n) {
  if (g_counting) ++g_allocations;
  return __real_malloc(n);
}
void* __wrap_calloc(size_t n, size_t m) {
  if (g_counting) ++g_allocations;
  return __real_calloc(n, m);
}
void* __wrap_realloc(void* p, size_t n) {
  if (g_counting) ++g_allocations;
  return __real_realloc(p, n);
}
void __wrap_free(void* p) { __real_free(p); }
}

void* operator new(std::size_t n) {
  if (g_counting) ++g_allocations;
  if (void* p = __real_malloc(n != 0 ? n : 1)) return p;
  throw std::bad_alloc();
}
void operator delete(void* p) noexcept { __real_free(p); }
void operator delete(void* p, std::size_t) noexcept { __real_free(p); }

namespace {

using namespace peers;
using Clock = std::chrono::steady_clock;

constexpr int kWidth = 640;
constexpr int kHeight = 400;
constexpr int kStride = 80;
constexpr std::size_t kFrameBytes = 32000;
constexpr std::size_t kParams = 4096;  // random cases per workload, cycled

// --- The peers' surfaces
// --------------------------------------------------------------------------

struct Cairo {
  Cairo() {
    surface = cairo_image_surface_create(CAIRO_FORMAT_A1, kWidth, kHeight);
    cr = cairo_create(surface);
    cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
    cairo_set_source_rgba(cr, 0, 0, 0, 1);
    cairo_set_line_width(cr, 1.0);
  }
  ~Cairo() {
    cairo_destroy(cr);
    cairo_surface_destroy(surface);
  }
  Cairo(const Cairo&) = delete;
  Cairo& operator=(const Cairo&) = delete;
  cairo_surface_t* surface;
  cairo_t* cr;
};

struct Pixman {
  Pixman() {
    bits.assign(kFrameBytes / 4, 0);
    image = pixman_image_create_bits(PIXMAN_a1, kWidth, kHeight, bits.data(), kStride);
    const pixman_color_t opaque{0, 0, 0, 0xFFFF};
    solid = pixman_image_create_solid_fill(&opaque);
  }
  ~Pixman() {
    pixman_image_unref(solid);
    pixman_image_unref(image);
  }
  Pixman(const Pixman&) = delete;
  Pixman& operator=(const Pixman&) = delete;
  std::vector<std::uint32_t> bits;
  pixman_image_t* image;
  pixman_image_t* solid;
};

// An A1 image of w x h pixels from MSB-first rows of `bytes`, for pixman (its a1 bit order is the
// machine's) and for cairo (the same, since both share pixman's pixel layout).
struct A1Image {
  A1Image(const std::vector<std::uint8_t>& bytes, int w, int h) : width(w), height(h) {
    stride = cairo_format_stride_for_width(CAIRO_FORMAT_A1, w);
    data.assign(static_cast<std::size_t>(stride * h) / 4 + 1, 0);
    auto* out = reinterpret_cast<std::uint8_t*>(data.data());
    const int rowBytes = (w + 7) / 8;
    for (int y = 0; y < h; ++y) {
      for (int x = 0; x < w; ++x) {
        const bool on = (bytes[static_cast<std::size_t>(y * rowBytes + x / 8)] >> (7 - x % 8)) & 1;
        if (!on) continue;
        // pixman and cairo keep A1 pixels in 32-bit words, bit x % 32 on a little-endian machine.
        auto* word = reinterpret_cast<std::uint32_t*>(out + y * stride) + x / 32;
        *word |= std::uint32_t{1} << (x % 32);
      }
    }
    pix = pixman_image_create_bits(PIXMAN_a1, w, h, data.data(), stride);
    surface = cairo_image_surface_create_for_data(out, CAIRO_FORMAT_A1, w, h, stride);
  }
  ~A1Image() {
    cairo_surface_destroy(surface);
    pixman_image_unref(pix);
  }
  A1Image(const A1Image&) = delete;
  A1Image& operator=(const A1Image&) = delete;
  int width, height, stride;
  std::vector<std::uint32_t> data;
  pixman_image_t* pix;
  cairo_surface_t* surface;
};

// --- Workloads
// ------------------------------------------------------------------------------------

// One engine's batch: draws n operations, cycling through the workload's cases from `first`.
using Batch = std::function<void(std::size_t first, std::size_t n)>;

enum Engine { kT2k, kCairo, kPixman, kMemset, kEngines };
constexpr const char* kEngineNames[kEngines] = {"t2kdrv", "cairo", "pixman", "memset"};

struct Workload {
  std::string id;
  std::string label;
  std::array<Batch, kEngines> batch;
  std::array<double, kEngines> best;
  std::array<std::size_t, kEngines> perBatch{};
};

struct Seg {
  int x1, y1, x2, y2;
};

std::mt19937 g_random(20251221);
int Pick(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(g_random); }

std::vector<Seg> RandomSegments(std::size_t n, int lo, int xHi, int yHi, int margin) {
  std::vector<Seg> out(n);
  for (Seg& s : out) {
    s = {Pick(lo + margin, xHi - margin), Pick(lo + margin, yHi - margin),
         Pick(lo + margin, xHi - margin), Pick(lo + margin, yHi - margin)};
  }
  return out;
}

// Lines with one end on the screen and the other far off it, in every direction.
std::vector<Seg> ClippedSegments(std::size_t n) {
  std::vector<Seg> out(n);
  for (Seg& s : out) {
    s.x1 = Pick(0, 639);
    s.y1 = Pick(0, 399);
    switch (Pick(0, 3)) {
      case 0:
        s.x2 = Pick(-2000, -1);
        s.y2 = Pick(-1000, 1400);
        break;
      case 1:
        s.x2 = Pick(640, 2640);
        s.y2 = Pick(-1000, 1400);
        break;
      case 2:
        s.x2 = Pick(-1000, 1640);
        s.y2 = Pick(-1500, -1);
        break;
      default:
        s.x2 = Pick(-1000, 1640);
        s.y2 = Pick(400, 1900);
        break;
    }
  }
  return out;
}

struct Point {
  int x, y;
};

std::vector<Point> RandomCentres(std::size_t n, int margin) {
  std::vector<Point> out(n);
  for (Point& p : out) p = {Pick(margin, kWidth - 1 - margin), Pick(margin, kHeight - 1 - margin)};
  return out;
}

// The glyphs the text workloads draw: 8 x 8 cells of a plain pattern (the driver has its own font;
// the peers get cells of the same size and a similar density).
std::vector<std::uint8_t> GlyphBytes(int code) {
  std::vector<std::uint8_t> g(8);
  for (int i = 0; i < 8; ++i)
    g[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>((code * 37 + i * 73) | 0x18);
  g[7] = 0;
  return g;
}

double Seconds(Clock::duration d) { return std::chrono::duration<double>(d).count(); }

// --- The driver's own scaling
// ---------------------------------------------------------------------

struct ScaleRow {
  std::string family;
  std::string size;
  std::string unit;
  double units = 0;  // units drawn by one operation
  Batch batch;
  double best = 1e300;
  std::size_t perBatch = 0;
};

// One slot row in its four columns: zoom 1 and kSlotZoom, each in OR and in XOR mode.
constexpr int kSlotColumns = 4;
constexpr const char* kSlotColumnIds[kSlotColumns] = {"z1_or", "z1_xor", "zoom_or", "zoom_xor"};
int ColumnZoom(int column) { return column < 2 ? 1 : kSlotZoom; }
bool ColumnXor(int column) { return (column & 1) != 0; }

struct SlotBench {
  SlotRow row;
  std::array<Batch, kSlotColumns> batch;
  std::array<double, kSlotColumns> best;
  std::array<std::size_t, kSlotColumns> perBatch{};
};

struct Fit {
  double overhead;
  double perUnit;
};

// Weighted by 1 / time^2, so that each size counts by its relative error and the small sizes,
// where the overhead shows, are not drowned by the large ones.
Fit LeastSquares(const std::vector<const ScaleRow*>& rows) {
  double n = 0, sx = 0, sy = 0, sxx = 0, sxy = 0;
  for (const ScaleRow* r : rows) {
    const double w = 1.0 / (r->best * r->best);
    n += w;
    sx += w * r->units;
    sy += w * r->best;
    sxx += w * r->units * r->units;
    sxy += w * r->units * r->best;
  }
  const double slope = (n * sxy - sx * sy) / (n * sxx - sx * sx);
  return {(sy - slope * sx) / n, slope};
}

unsigned long Popcount(const std::uint8_t* frame) {
  unsigned long bits = 0;
  for (std::size_t i = 0; i < kFrameBytes; ++i)
    bits += static_cast<unsigned>(std::popcount(frame[i]));
  return bits;
}

// Times one batch of n operations in ns per operation.
double TimeBatch(const Batch& b, std::size_t& cursor, std::size_t n, bool driver) {
  g_counting = driver;
  const auto t0 = Clock::now();
  b(cursor, n);
  const auto t1 = Clock::now();
  g_counting = false;
  cursor += n;
  return Seconds(t1 - t0) * 1e9 / static_cast<double>(n);
}

// Enough operations for about `target` seconds per batch.
std::size_t Calibrate(const Batch& b, double target) {
  std::size_t n = 1;
  std::size_t cursor = 0;
  for (;;) {
    const auto t0 = Clock::now();
    b(cursor, n);
    const double s = Seconds(Clock::now() - t0);
    cursor += n;
    if (s >= target / 8 || n >= (1u << 24)) {
      const double per = s / static_cast<double>(n);
      return std::max<std::size_t>(1, static_cast<std::size_t>(target / std::max(per, 1e-10)));
    }
    n *= 4;
  }
}

std::string Fmt(double v) {
  char buf[32];
  if (v >= 100) {
    std::snprintf(buf, sizeof buf, "%.0f", v);
  } else if (v >= 10) {
    std::snprintf(buf, sizeof buf, "%.1f", v);
  } else {
    std::snprintf(buf, sizeof buf, "%.2f", v);
  }
  return buf;
}

}  // namespace

int main(int argc, char** argv) {
  int rounds = 9;
  double target = 2e-3;  // seconds per batch
  std::string jsonPath;  // --json: where the JSON goes; none without it
  std::string only;      // one workload's id, driver only, for profiling
  std::size_t ops = 0;   // with --only: exactly this many operations, untimed (for a simulator)
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (a == "--rounds" && i + 1 < argc) {
      rounds = std::max(1, std::atoi(argv[++i]));
    } else if (a == "--json" && i + 1 < argc) {
      jsonPath = argv[++i];
    } else if (a == "--only" && i + 1 < argc) {
      only = argv[++i];
      rounds = 200;
    } else if (a == "--ops" && i + 1 < argc) {
      ops = static_cast<std::size_t>(std::atol(argv[++i]));
    } else if (a == "--quick") {
      rounds = 3;
      target = 5e-4;
    } else {
      std::fprintf(stderr,
                   "usage: t2k_peers [--rounds N] [--json FILE] [--quick] [--only ID [--ops N]]\n");
      return 2;
    }
  }

  Host host;
  Cairo cairo;
  Pixman pixman;
  std::vector<std::uint8_t> plain(kFrameBytes);
  cairo_t* const cr = cairo.cr;

  // The cases, the same for every engine.
  const std::vector<Seg> lines = RandomSegments(kParams, 0, 639, 399, 0);
  // y stays inside 0..399 and x inside 0..639 with the margin.
  std::vector<Seg> tracks(kParams);
  for (Seg& s : tracks) s = {Pick(5, 634), Pick(5, 394), Pick(5, 634), Pick(5, 394)};
  const std::vector<Seg> clipped = ClippedSegments(kParams);
  const std::vector<Point> discs = RandomCentres(kParams, 20);
  const std::vector<Point> circles = RandomCentres(kParams, 50);
  const std::vector<Point> rings = RandomCentres(kParams, 39);
  std::vector<Point> textAt(kParams);
  for (Point& p : textAt) p = {Pick(0, 639 - 80 - 1), Pick(7, 399)};
  std::vector<Point> bitmapAt(kParams);
  for (Point& p : bitmapAt) p = {Pick(0, 600) | 1, Pick(0, 399 - 32)};  // odd x: never aligned

  // The string and the bitmap in host memory; the peers get the same pixels as A1 images.
  {
    std::uint8_t* text = host.HostBytes(kTextOffset);
    text[0] = 100;
    for (int i = 0; i < 100; ++i) text[1 + i] = static_cast<std::uint8_t>('A' + i % 26);
  }
  std::vector<std::uint8_t> bitmapBytes(256 / 8 * 128);
  for (std::size_t i = 0; i < bitmapBytes.size(); ++i)
    bitmapBytes[i] = static_cast<std::uint8_t>(i * 151 + 7);
  std::memcpy(host.HostBytes(kBitmapOffset), bitmapBytes.data(), bitmapBytes.size());
  std::vector<std::unique_ptr<A1Image>> glyphs;
  for (int c = 0; c < 26; ++c) glyphs.push_back(std::make_unique<A1Image>(GlyphBytes(c), 8, 8));
  const auto bitmapOf = [&](int w, int h) {
    std::vector<std::uint8_t> b(static_cast<std::size_t>(w / 8 * h));
    for (int y = 0; y < h; ++y) {
      for (int x = 0; x < w / 8; ++x)
        b[static_cast<std::size_t>(y * (w / 8) + x)] =
            bitmapBytes[static_cast<std::size_t>(y * (w / 8) + x)];
    }
    return std::make_unique<A1Image>(b, w, h);
  };
  const std::unique_ptr<A1Image> bitmap32 = bitmapOf(32, 32);

  // DrawBitmap places relative to the CurrentPosition and leaves it at the placed corner, so each
  // call passes the step from the last corner.
  Point bitmapPos{0, 0};
  const auto drawBitmap = [&](int x, int y, int rows, int bytesPerRow) {
    host.Call(kDrawBitmap, {kHost, kBitmapOffset, U(rows), U(bytesPerRow), U(x - bitmapPos.x),
                            U(y - bitmapPos.y), U(bytesPerRow * 8 - 1), U(rows - 1), 0});
    bitmapPos = {x, y};
  };
  const auto resetBitmapPos = [&] {
    host.Call(kMoveTo, {0, 0});
    bitmapPos = {0, 0};
  };

  std::vector<Workload> work;
  const auto add = [&](std::string id, std::string label, Batch t2k, Batch c, Batch p, Batch m) {
    Workload w{std::move(id),
               std::move(label),
               {std::move(t2k), std::move(c), std::move(p), std::move(m)},
               {},
               {}};
    w.best.fill(1e300);
    work.push_back(std::move(w));
  };
  const auto cases = [](std::size_t i) { return i & (kParams - 1); };

  add(
      "fill_or", "Full-screen FillRect (OR)",
      [&](std::size_t, std::size_t n) {
        for (; n; --n) host.Call(kFillRect, {0, 0, 639, 399});
      },
      [&](std::size_t, std::size_t n) {
        for (; n; --n) {
          cairo_rectangle(cr, 0, 0, kWidth, kHeight);
          cairo_fill(cr);
        }
      },
      [&](std::size_t, std::size_t n) {
        const pixman_color_t black{0, 0, 0, 0xFFFF};
        const pixman_box32_t box{0, 0, kWidth, kHeight};
        for (; n; --n) pixman_image_fill_boxes(PIXMAN_OP_SRC, pixman.image, &black, 1, &box);
      },
      [&](std::size_t, std::size_t n) {
        for (; n; --n) {
          std::memset(host.Frame(), 0xFF, kFrameBytes);
          asm volatile("" ::: "memory");
        }
      });
  add(
      "clear", "Full-screen ClearRect",
      [&](std::size_t, std::size_t n) {
        for (; n; --n) host.Call(kClearRect, {0, 0, 639, 399});
      },
      [&](std::size_t, std::size_t n) {
        // SOURCE with a transparent colour: cairo's CLEAR operator takes a far slower path.
        cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
        cairo_set_source_rgba(cr, 0, 0, 0, 0);
        for (; n; --n) {
          cairo_rectangle(cr, 0, 0, kWidth, kHeight);
          cairo_fill(cr);
        }
        cairo_set_source_rgba(cr, 0, 0, 0, 1);
        cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
      },
      [&](std::size_t, std::size_t n) {
        const pixman_color_t clear{0, 0, 0, 0};
        const pixman_box32_t box{0, 0, kWidth, kHeight};
        for (; n; --n) pixman_image_fill_boxes(PIXMAN_OP_SRC, pixman.image, &clear, 1, &box);
      },
      [&](std::size_t, std::size_t n) {
        for (; n; --n) {
          std::memset(host.Frame(), 0, kFrameBytes);
          asm volatile("" ::: "memory");
        }
      });
  add(
      "fill_xor", "Full-screen FillRect in XOR",
      [&](std::size_t, std::size_t n) {
        host.Call(kSetXorMode, {});
        for (; n; --n) host.Call(kFillRect, {0, 0, 639, 399});
        host.Call(kSetOrMode, {});
      },
      nullptr, nullptr,
      [&](std::size_t, std::size_t n) {
        for (; n; --n) {
          std::memset(host.Frame(), 0xFF, kFrameBytes);
          asm volatile("" ::: "memory");
        }
      });
  add(
      "invert", "Full-screen InvertRect",
      [&](std::size_t, std::size_t n) {
        for (; n; --n) host.Call(kInvertRect, {0, 0, 639, 399});
      },
      nullptr, nullptr,
      [&](std::size_t, std::size_t n) {
        for (; n; --n) {
          std::memset(host.Frame(), 0xFF, kFrameBytes);
          asm volatile("" ::: "memory");
        }
      });
  // The same line workload over two sets of segments: all on the screen, or clipped at its edge.
  const auto addLines = [&](std::string id, std::string label, const std::vector<Seg>& segs) {
    add(
        std::move(id), std::move(label),
        [&, segs = &segs](std::size_t i, std::size_t n) {
          for (; n; --n, ++i) {
            const Seg& s = (*segs)[cases(i)];
            host.Call(kDrawLine, {U(s.x1), U(s.y1), U(s.x2), U(s.y2)});
          }
        },
        [&, segs = &segs](std::size_t i, std::size_t n) {
          for (; n; --n, ++i) {
            const Seg& s = (*segs)[cases(i)];
            cairo_move_to(cr, s.x1 + 0.5, s.y1 + 0.5);
            cairo_line_to(cr, s.x2 + 0.5, s.y2 + 0.5);
            cairo_stroke(cr);
          }
        },
        nullptr, nullptr);
  };
  addLines("line", "Random line on the screen", lines);
  addLines("line_clipped", "Random line clipped at the screen edge", clipped);
  add(
      "disc20", "Filled disc, r = 20 (DrawOval fill)",
      [&](std::size_t i, std::size_t n) {
        for (; n; --n, ++i) {
          const Point& p = discs[cases(i)];
          host.Call(kDrawOval, {U(p.x), U(p.y), 20, 20, 1});
        }
      },
      [&](std::size_t i, std::size_t n) {
        for (; n; --n, ++i) {
          const Point& p = discs[cases(i)];
          cairo_arc(cr, p.x + 0.5, p.y + 0.5, 20.5, 0, 2 * M_PI);
          cairo_fill(cr);
        }
      },
      nullptr, nullptr);
  add(
      "circle50", "Circle outline, r = 50",
      [&](std::size_t i, std::size_t n) {
        for (; n; --n, ++i) {
          const Point& p = circles[cases(i)];
          host.Call(kDrawOval, {U(p.x), U(p.y), 50, 50, 0});
        }
      },
      [&](std::size_t i, std::size_t n) {
        for (; n; --n, ++i) {
          const Point& p = circles[cases(i)];
          cairo_new_sub_path(cr);
          cairo_arc(cr, p.x + 0.5, p.y + 0.5, 50, 0, 2 * M_PI);
          cairo_stroke(cr);
        }
      },
      nullptr, nullptr);
  add(
      "track9", "Track, width 9, round ends, random ends",
      [&](std::size_t i, std::size_t n) {
        for (; n; --n, ++i) {
          const Seg& s = tracks[cases(i)];
          host.Call(kDrawTrack, {U(s.x1), U(s.y1), U(s.x2), U(s.y2), 9, 2});
        }
      },
      [&](std::size_t i, std::size_t n) {
        cairo_set_line_width(cr, 9);
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
        for (; n; --n, ++i) {
          const Seg& s = tracks[cases(i)];
          cairo_move_to(cr, s.x1 + 0.5, s.y1 + 0.5);
          cairo_line_to(cr, s.x2 + 0.5, s.y2 + 0.5);
          cairo_stroke(cr);
        }
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_BUTT);
        cairo_set_line_width(cr, 1);
      },
      nullptr, nullptr);
  // The right half of a ring from radius 30 to 38: rays straight up and straight down.
  add(
      "arc30", "Arc ring, r = 30, width 9",
      [&](std::size_t i, std::size_t n) {
        for (; n; --n, ++i) {
          const Point& p = rings[cases(i)];
          host.Call(kDrawArc, {U(p.x), U(p.y), U(p.x), U(p.y - 10), U(p.x), U(p.y + 10), 30, 9});
        }
      },
      [&](std::size_t i, std::size_t n) {
        cairo_set_line_width(cr, 9);
        for (; n; --n, ++i) {
          const Point& p = rings[cases(i)];
          cairo_new_sub_path(cr);
          cairo_arc(cr, p.x + 0.5, p.y + 0.5, 34, -M_PI / 2, M_PI / 2);
          cairo_stroke(cr);
        }
        cairo_set_line_width(cr, 1);
      },
      nullptr, nullptr);
  // Ten cells: the driver's counted string is its first ten characters here.
  const auto drawText = [&](std::size_t i, std::size_t n, int count) {
    host.HostBytes(kTextOffset)[0] = static_cast<std::uint8_t>(count);
    for (; n; --n, ++i) {
      const Point& p = textAt[cases(i)];
      host.Call(kDrawCountedText, {kHost, kTextOffset, U(p.x), U(p.y)});
    }
  };
  add(
      "text10", "10 characters of 8 x 8 text (DrawCountedText)",
      [&](std::size_t i, std::size_t n) { drawText(i, n, 10); },
      [&](std::size_t i, std::size_t n) {
        for (; n; --n, ++i) {
          const Point& p = textAt[cases(i)];
          for (int k = 0; k < 10; ++k)
            cairo_mask_surface(cr, glyphs[static_cast<std::size_t>(k)]->surface, p.x + 8 * k,
                               p.y - 7);
        }
      },
      [&](std::size_t i, std::size_t n) {
        for (; n; --n, ++i) {
          const Point& p = textAt[cases(i)];
          for (int k = 0; k < 10; ++k) {
            pixman_image_composite32(PIXMAN_OP_OVER, pixman.solid,
                                     glyphs[static_cast<std::size_t>(k)]->pix, pixman.image, 0, 0,
                                     0, 0, p.x + 8 * k, p.y - 7, 8, 8);
          }
        }
      },
      nullptr);
  add(
      "bitmap32", "32 x 32 bitmap at an unaligned x",
      [&](std::size_t i, std::size_t n) {
        resetBitmapPos();
        for (; n; --n, ++i) {
          const Point& p = bitmapAt[cases(i)];
          drawBitmap(p.x, p.y, 32, 4);
        }
      },
      [&](std::size_t i, std::size_t n) {
        for (; n; --n, ++i) {
          const Point& p = bitmapAt[cases(i)];
          cairo_mask_surface(cr, bitmap32->surface, p.x, p.y);
        }
      },
      [&](std::size_t i, std::size_t n) {
        for (; n; --n, ++i) {
          const Point& p = bitmapAt[cases(i)];
          pixman_image_composite32(PIXMAN_OP_OVER, pixman.solid, bitmap32->pix, pixman.image, 0, 0,
                                   0, 0, p.x, p.y, 32, 32);
        }
      },
      nullptr);
  add(
      "call", "One call to the reserved slot (the call path)",
      [&](std::size_t, std::size_t n) {
        const std::uint16_t w[3] = {1, 2, 3};
        for (; n; --n) t2k_call(host.drv, kReserved, w, 3, nullptr);
      },
      nullptr, nullptr, nullptr);

  // --- Every slot, zoomed and not, in both modes ---
  std::vector<SlotBench> slots;
  for (SlotRow& r : SlotRows(host)) {
    SlotBench b{std::move(r), {}, {}, {}};
    b.best.fill(1e300);
    for (int c = 0; c < kSlotColumns; ++c) {
      b.batch[static_cast<std::size_t>(c)] = [&host, calls = b.row.calls, c](std::size_t i,
                                                                             std::size_t n) {
        EnterSlotState(host, ColumnZoom(c), ColumnXor(c));
        calls(i, n, ColumnZoom(c));
        LeaveSlotState(host);
      };
    }
    slots.push_back(std::move(b));
  }

  // --- The scaling rows ---
  std::vector<ScaleRow> scale;
  for (const int length : {10, 100, 600}) {
    // x-major lines of `length` + 1 pixels in every slope, all on the screen.
    std::vector<Seg> segs(kParams);
    for (Seg& s : segs) {
      const int dy = Pick(-std::min(length, 399), std::min(length, 399)) / 2;
      s.x1 = Pick(0, 639 - length);
      s.y1 = Pick(std::max(0, -dy), std::min(399, 399 - dy));
      s.x2 = s.x1 + length;
      s.y2 = s.y1 + dy;
      if (Pick(0, 1) != 0) {
        std::swap(s.x1, s.x2);
        std::swap(s.y1, s.y2);
      }
    }
    scale.push_back({"line", "length " + std::to_string(length), "pixel", double(length + 1),
                     [&host, segs](std::size_t i, std::size_t n) {
                       for (; n; --n, ++i) {
                         const Seg& s = segs[i & (kParams - 1)];
                         host.Call(kDrawLine, {U(s.x1), U(s.y1), U(s.x2), U(s.y2)});
                       }
                     }});
  }
  for (const int r : {5, 20, 100, 199}) {
    scale.push_back({"disc", "radius " + std::to_string(r), "pixel", 0,
                     [&host, r](std::size_t i, std::size_t n) {
                       for (; n; --n, ++i) {
                         const int x = 200 + static_cast<int>(i & 63) * 3;
                         host.Call(kDrawOval, {U(x), 200, U(r), U(r), 1});
                       }
                     }});
  }
  for (const int w : {8, 64, 640}) {
    scale.push_back({"box", "width " + std::to_string(w) + ", 100 rows", "byte", 0,
                     [&host, w](std::size_t i, std::size_t n) {
                       for (; n; --n, ++i) {
                         const int x =
                             w == 640
                                 ? 0
                                 : static_cast<int>((i * 7) % static_cast<std::size_t>(640 - w));
                         const int y = static_cast<int>((i * 13) % 300);
                         host.Call(kFillRect, {U(x), U(y), U(x + w - 1), U(y + 99)});
                       }
                     }});
  }
  for (const int count : {1, 10, 100}) {
    // 100 characters from x = 0 reach past the screen's right edge: the 80 that fit are drawn.
    scale.push_back(
        {"text", std::to_string(count) + (count == 1 ? " character" : " characters"), "character",
         double(std::min(count, 80)), [&host, count](std::size_t i, std::size_t n) {
           host.HostBytes(kTextOffset)[0] = static_cast<std::uint8_t>(count);
           for (; n; --n, ++i) {
             const int x =
                 count == 100
                     ? 0
                     : static_cast<int>((i * 11) % static_cast<std::size_t>(640 - 8 * count));
             host.Call(kDrawCountedText, {kHost, kTextOffset, U(x), U(7 + (i * 5) % 393)});
           }
         }});
  }
  for (const auto& [w, h] : {std::pair{8, 8}, std::pair{32, 32}, std::pair{64, 64},
                             std::pair{128, 128}, std::pair{256, 128}}) {
    scale.push_back({"bitmap", std::to_string(w) + " x " + std::to_string(h), "source byte",
                     double(w / 8 * h), [&, w, h](std::size_t i, std::size_t n) {
                       resetBitmapPos();
                       for (; n; --n, ++i) {
                         const int x =
                             static_cast<int>((i * 7) % static_cast<std::size_t>(640 - w - 8)) | 1;
                         const int y =
                             static_cast<int>((i * 3) % static_cast<std::size_t>(400 - h));
                         drawBitmap(x, y, h, w / 8);
                       }
                     }});
  }
  // Units the pixel rows draw, counted on a clear screen.
  for (ScaleRow& r : scale) {
    if (r.units != 0 && r.family != "line") continue;
    host.Call(kClearRect, {0, 0, 639, 399});
    r.batch(0, 1);
    const double lit = static_cast<double>(Popcount(host.Frame()));
    if (r.family == "box") {
      r.units = lit / 8;
    } else if (r.family != "line") {
      r.units = lit;
    }
  }

  if (!only.empty()) {
    // The one batch alone: exactly `ops` operations untimed, or timed as the table times it.
    const auto runOnly = [&](const Batch& batch) {
      if (ops != 0) {
        batch(0, ops);
        return 0;
      }
      const std::size_t n = Calibrate(batch, target);
      std::size_t cursor = 0;
      double best = 1e300;
      for (int round = 0; round < rounds; ++round)
        best = std::min(best, TimeBatch(batch, cursor, n, true));
      std::printf("%s: %s ns\n", only.c_str(), Fmt(best).c_str());
      return 0;
    };
    for (const Workload& w : work) {
      if (w.id == only) return runOnly(w.batch[kT2k]);
    }
    // A slot row: ID for zoom 1 in OR mode, ID.COLUMN for another column (z1_xor, zoom_or,
    // zoom_xor).
    for (const SlotBench& b : slots) {
      for (int c = 0; c < kSlotColumns; ++c) {
        if (only == b.row.id + "." + kSlotColumnIds[c] || (c == 0 && only == b.row.id)) {
          return runOnly(b.batch[static_cast<std::size_t>(c)]);
        }
      }
    }
    // A scaling row: FAMILY.SIZE with the size's spaces and commas left out (bitmap.64x64).
    for (const ScaleRow& r : scale) {
      std::string id = r.family + ".";
      for (const char ch : r.size)
        if (ch != ' ' && ch != ',') id += ch;
      if (only == id) return runOnly(r.batch);
    }
    std::fprintf(stderr, "t2k_peers: no workload %s\n", only.c_str());
    return 2;
  }

  // --- Calibrate, then the interleaved rounds ---
  for (Workload& w : work) {
    for (int e = 0; e < kEngines; ++e) {
      if (!w.batch[e]) continue;
      w.perBatch[e] = Calibrate(w.batch[e], target);
    }
  }
  for (ScaleRow& r : scale) r.perBatch = Calibrate(r.batch, target);
  for (SlotBench& b : slots) {
    for (int c = 0; c < kSlotColumns; ++c) {
      const auto u = static_cast<std::size_t>(c);
      b.perBatch[u] = Calibrate(b.batch[u], target);
    }
  }
  g_allocations = 0;
  for (int round = 0; round < rounds; ++round) {
    for (Workload& w : work) {
      for (int e = 0; e < kEngines; ++e) {
        if (!w.batch[e]) continue;
        // Every engine starts the round at the same case.
        std::size_t c = static_cast<std::size_t>(round) * 997;
        w.best[e] = std::min(w.best[e], TimeBatch(w.batch[e], c, w.perBatch[e], e == kT2k));
      }
    }
    for (ScaleRow& r : scale) {
      std::size_t c = static_cast<std::size_t>(round) * 997;
      r.best = std::min(r.best, TimeBatch(r.batch, c, r.perBatch, true));
    }
    for (SlotBench& b : slots) {
      for (int c = 0; c < kSlotColumns; ++c) {
        const auto u = static_cast<std::size_t>(c);
        std::size_t cursor = static_cast<std::size_t>(round) * 997;
        b.best[u] = std::min(b.best[u], TimeBatch(b.batch[u], cursor, b.perBatch[u], true));
      }
    }
    std::fprintf(stderr, "round %d of %d\r", round + 1, rounds);
  }
  std::fprintf(stderr, "\n");

  // --- Report ---
  std::printf("ns per operation, minimum of %d interleaved rounds\n\n", rounds);
  std::printf(
      "| Work | t2kdrv | cairo | pixman | memset of 32,000 bytes | cairo / t2kdrv | pixman / "
      "t2kdrv | t2kdrv / memset |\n");
  std::printf("|---|---|---|---|---|---|---|---|\n");
  const auto cell = [](double v) { return v < 1e299 ? Fmt(v) : std::string(); };
  const auto ratio = [](double a, double b) {
    return a < 1e299 && b < 1e299 ? Fmt(a / b) + " x" : std::string();
  };
  for (const Workload& w : work) {
    std::printf(
        "| %s | %s | %s | %s | %s | %s | %s | %s |\n", w.label.c_str(), cell(w.best[kT2k]).c_str(),
        cell(w.best[kCairo]).c_str(), cell(w.best[kPixman]).c_str(), cell(w.best[kMemset]).c_str(),
        ratio(w.best[kCairo], w.best[kT2k]).c_str(), ratio(w.best[kPixman], w.best[kT2k]).c_str(),
        ratio(w.best[kT2k], w.best[kMemset]).c_str());
  }
  std::printf("\nHeap allocations inside the driver's batches: %lu\n", g_allocations);

  // The floor the goals are measured against: the fastest memset of the frame buffer's bytes.
  double memsetNs = 1e300;
  for (const Workload& w : work) memsetNs = std::min(memsetNs, w.best[kMemset]);
  std::printf(
      "\nEvery slot (t2kdrv), ns per call; zoomed columns at divisor %d with positions and "
      "sizes %d times as large\n\n",
      kSlotZoom, kSlotZoom);
  std::printf(
      "| Slot | Call | zoom 1, OR | zoom 1, XOR | zoom %d, OR | zoom %d, XOR | zoom 1 OR / "
      "memset |\n|---|---|---|---|---|---|---|\n",
      kSlotZoom, kSlotZoom);
  for (const SlotBench& b : slots) {
    std::printf("| %u | %s | %s | %s | %s | %s | %s |\n", b.row.slot, b.row.label.c_str(),
                Fmt(b.best[0]).c_str(), Fmt(b.best[1]).c_str(), Fmt(b.best[2]).c_str(),
                Fmt(b.best[3]).c_str(), Fmt(b.best[0] / memsetNs).c_str());
  }
  const auto slotNs = [&slots](const std::string& id) {
    for (const SlotBench& b : slots) {
      if (b.row.id == id) return b.best[0];
    }
    return 1e300;
  };
  const auto workNs = [&work](const std::string& id) {
    for (const Workload& w : work) {
      if (w.id == id) return w.best[kT2k];
    }
    return 1e300;
  };
  struct Goal {
    std::string what;
    double measured;
    double limit;
    std::string unit;
  };
  std::vector<Goal> goals;
  for (int t = 1; t < 8; ++t) {
    goals.push_back({"32 x 32 bitmap, transform " + std::to_string(t) + " / as stored",
                     slotNs("bitmap_t" + std::to_string(t)) / slotNs("bitmap_t0"), 2.0, "x"});
  }
  goals.push_back({"Stroke text, 10 characters at size 2 / memset",
                   slotNs("counted_stroke") / memsetNs, 2.5, "x"});
  goals.push_back(
      {"DrawGrid, spacing 8, whole screen / memset", slotNs("grid") / memsetNs, 2.0, "x"});
  goals.push_back(
      {"Dashed line / solid line, same ends", slotNs("dashed") / slotNs("line"), 1.2, "x"});
  goals.push_back({"Bold line / solid line, same ends", slotNs("bold") / slotNs("line"), 1.8, "x"});
  goals.push_back({"Arc ring, r = 30, width 9", workNs("arc30"), 800, "ns"});
  goals.push_back({"Arc ring / memset", workNs("arc30") / memsetNs, 2.5, "x"});
  goals.push_back({"Random line", workNs("line"), 150, "ns"});
  goals.push_back({"Random line / memset", workNs("line") / memsetNs, 0.5, "x"});
  std::printf("\nGoals (memset %s ns)\n\n| Goal | limit | measured | |\n|---|---|---|---|\n",
              Fmt(memsetNs).c_str());
  for (const Goal& g : goals) {
    std::printf("| %s | %s %s | %s %s | %s |\n", g.what.c_str(), Fmt(g.limit).c_str(),
                g.unit.c_str(), Fmt(g.measured).c_str(), g.unit.c_str(),
                g.measured <= g.limit ? "met" : "missed");
  }

  std::printf(
      "\nScaling (t2kdrv): time against the work drawn; overhead and cost per unit from a\n"
      "least-squares line per family (weighted by relative error), then each size's own (time - "
      "overhead) / units\n\n");
  std::printf(
      "| Family | Size | Units drawn | ns per op | ns per unit (own) |\n|---|---|---|---|---|\n");
  std::vector<std::pair<std::string, Fit>> fits;
  for (std::size_t i = 0; i < scale.size();) {
    std::size_t j = i;
    std::vector<const ScaleRow*> rows;
    while (j < scale.size() && scale[j].family == scale[i].family) rows.push_back(&scale[j++]);
    const Fit fit = LeastSquares(rows);
    fits.emplace_back(scale[i].family, fit);
    for (const ScaleRow* r : rows) {
      std::printf("| %s | %s | %.0f %ss | %s | %.3f |\n", r->family.c_str(), r->size.c_str(),
                  r->units, r->unit.c_str(), Fmt(r->best).c_str(),
                  (r->best - fit.overhead) / r->units);
    }
    std::printf("| %s | fit | | overhead %.1f ns | %.3f ns per %s |\n", scale[i].family.c_str(),
                fit.overhead, fit.perUnit, scale[i].unit.c_str());
    i = j;
  }

  if (jsonPath.empty()) return 0;
  std::FILE* json = std::fopen(jsonPath.c_str(), "w");
  if (json == nullptr) {
    std::fprintf(stderr, "t2k_peers: cannot write %s\n", jsonPath.c_str());
    return 1;
  }
  std::fprintf(json,
               "{\n  \"rounds\": %d,\n  \"unit\": \"ns per operation\",\n  \"heap_allocations\": "
               "%lu,\n  \"work\": [\n",
               rounds, g_allocations);
  for (std::size_t i = 0; i < work.size(); ++i) {
    const Workload& w = work[i];
    std::fprintf(json, "    {\"id\": \"%s\", \"label\": \"%s\"", w.id.c_str(), w.label.c_str());
    for (int e = 0; e < kEngines; ++e) {
      if (w.best[e] < 1e299) std::fprintf(json, ", \"%s\": %.2f", kEngineNames[e], w.best[e]);
    }
    for (int e = 1; e < kEngines; ++e) {
      if (w.best[e] < 1e299)
        std::fprintf(json, ", \"t2kdrv_over_%s\": %.4f", kEngineNames[e], w.best[kT2k] / w.best[e]);
    }
    std::fprintf(json, "}%s\n", i + 1 < work.size() ? "," : "");
  }
  std::fprintf(json, "  ],\n  \"scaling\": [\n");
  for (std::size_t i = 0; i < scale.size(); ++i) {
    const ScaleRow& r = scale[i];
    std::fprintf(json,
                 "    {\"family\": \"%s\", \"size\": \"%s\", \"unit\": \"%s\", \"units\": %.0f, "
                 "\"ns\": %.2f}%s\n",
                 r.family.c_str(), r.size.c_str(), r.unit.c_str(), r.units, r.best,
                 i + 1 < scale.size() ? "," : "");
  }
  std::fprintf(json, "  ],\n  \"memset_ns\": %.2f,\n  \"slot_zoom\": %d,\n  \"slots\": [\n",
               memsetNs, kSlotZoom);
  for (std::size_t i = 0; i < slots.size(); ++i) {
    const SlotBench& b = slots[i];
    std::fprintf(json, "    {\"id\": \"%s\", \"slot\": %u, \"label\": \"%s\"", b.row.id.c_str(),
                 b.row.slot, b.row.label.c_str());
    for (int c = 0; c < kSlotColumns; ++c)
      std::fprintf(json, ", \"%s\": %.2f", kSlotColumnIds[c], b.best[static_cast<std::size_t>(c)]);
    std::fprintf(json, "}%s\n", i + 1 < slots.size() ? "," : "");
  }
  std::fprintf(json, "  ],\n  \"goals\": [\n");
  for (std::size_t i = 0; i < goals.size(); ++i) {
    std::fprintf(json,
                 "    {\"goal\": \"%s\", \"limit\": %.2f, \"measured\": %.4f, \"unit\": "
                 "\"%s\"}%s\n",
                 goals[i].what.c_str(), goals[i].limit, goals[i].measured, goals[i].unit.c_str(),
                 i + 1 < goals.size() ? "," : "");
  }
  std::fprintf(json, "  ],\n  \"fits\": [\n");
  for (std::size_t i = 0; i < fits.size(); ++i) {
    std::fprintf(json, "    {\"family\": \"%s\", \"overhead_ns\": %.2f, \"ns_per_unit\": %.4f}%s\n",
                 fits[i].first.c_str(), fits[i].second.overhead, fits[i].second.perUnit,
                 i + 1 < fits.size() ? "," : "");
  }
  std::fprintf(json, "  ]\n}\n");
  std::fclose(json);
  std::printf("\nwrote %s\n", jsonPath.c_str());
  return 0;
}
