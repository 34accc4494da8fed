#include "t2kdrv/emulated_pc.hpp"

namespace t2k {
namespace {

constexpr std::uint16_t Function(std::uint8_t ah, std::uint8_t al = 0) {
  return static_cast<std::uint16_t>(ah << 8 | al);
}
constexpr std::uint8_t High(std::uint16_t word) { return static_cast<std::uint8_t>(word >> 8); }
constexpr std::uint8_t Low(std::uint16_t word) { return static_cast<std::uint8_t>(word); }

}  // namespace

DosReply EmulatedPc::DosAllocate(std::uint16_t paragraphs) {
  InterruptRegisters r;
  r.ax = Function(0x48);
  r.bx = paragraphs;
  services_->Int21(r);
  if (r.Carry()) return {r.ax != 0 ? r.ax : std::uint16_t{8}, 0, r.bx};
  return {0, r.ax, 0};
}

std::uint16_t EmulatedPc::DosFree(std::uint16_t segment) {
  InterruptRegisters r;
  r.ax = Function(0x49);
  r.es = segment;
  services_->Int21(r);
  if (r.Carry()) return r.ax != 0 ? r.ax : std::uint16_t{9};
  return 0;
}

DosReply EmulatedPc::DosResize(std::uint16_t segment, std::uint16_t paragraphs) {
  InterruptRegisters r;
  r.ax = Function(0x4A);
  r.bx = paragraphs;
  r.es = segment;
  services_->Int21(r);
  if (r.Carry()) return {r.ax != 0 ? r.ax : std::uint16_t{8}, 0, r.bx};
  return {};
}

void EmulatedPc::DosPrint(FarPtr text) {
  InterruptRegisters r;
  r.ax = Function(0x09);
  r.ds = text.segment;
  r.dx = text.offset;
  services_->Int21(r);
}

VideoState EmulatedPc::VideoReadState() {
  InterruptRegisters r;
  r.ax = Function(0x0F);
  services_->Int10(r);
  return {Low(r.ax), High(r.bx)};
}

void EmulatedPc::VideoSetMode(std::uint8_t mode) {
  InterruptRegisters r;
  r.ax = Function(0x00, mode);
  services_->Int10(r);
}

void EmulatedPc::VideoSelectPage(std::uint8_t page) {
  InterruptRegisters r;
  r.ax = Function(0x05, page);
  services_->Int10(r);
}

void EmulatedPc::VideoSetCursor(std::uint8_t page, std::uint8_t row, std::uint8_t col) {
  InterruptRegisters r;
  r.ax = Function(0x02);
  r.bx = Function(page);
  r.dx = Function(row, col);
  services_->Int10(r);
}

}  // namespace t2k
