/*
 * Turns each DOS and video call into a software interrupt: a request helper fills a register set,
 * services_ runs Int21 or Int10 on it, and, where there is an answer, a reply helper decodes those
 * same registers.
 */
#include "t2kdrv/emulated_pc.hpp"

namespace t2k {

using namespace interrupts;

// Sizes count 16-byte paragraphs, so 0x100 asks for 4,096 bytes.
DosReply EmulatedPc::DosAllocate(std::uint16_t paragraphs) {
  InterruptRegisters r = DosAllocateRequest(paragraphs);
  services_->Int21(r);
  return DosAllocateReply(r);
}

std::uint16_t EmulatedPc::DosFree(std::uint16_t segment) {
  InterruptRegisters r = DosFreeRequest(segment);
  services_->Int21(r);
  return DosFreeReply(r);
}

DosReply EmulatedPc::DosResize(std::uint16_t segment, std::uint16_t paragraphs) {
  InterruptRegisters r = DosResizeRequest(segment, paragraphs);
  services_->Int21(r);
  // Must follow Int21, since r holds the answer only then.
  return DosResizeReply(r);
}

void EmulatedPc::DosPrint(FarPtr text) {
  InterruptRegisters r = DosPrintRequest(text);
  services_->Int21(r);
}

VideoState EmulatedPc::VideoReadState() {
  InterruptRegisters r = VideoReadStateRequest();
  services_->Int10(r);
  return VideoReadStateReply(r);
}

// No reply is decoded, so the caller gets no sign of failure.
void EmulatedPc::VideoSetMode(std::uint8_t mode) {
  InterruptRegisters r = VideoSetModeRequest(mode);
  services_->Int10(r);
}

void EmulatedPc::VideoSelectPage(std::uint8_t page) {
  InterruptRegisters r = VideoSelectPageRequest(page);
  services_->Int10(r);
}

void EmulatedPc::VideoSetCursor(std::uint8_t page, std::uint8_t row, std::uint8_t col) {
  InterruptRegisters r = VideoSetCursorRequest(page, row, col);
  services_->Int10(r);
}

}  // namespace t2k
