// One fuzz input, run as a host session: a simulated PC with the driver loaded and handshaken,
// then step after step as the input says, each checked: every call is accepted as the dispatch
// table says, a slot without a result gives 0, the memory control block chain stays intact and
// holds the blocks the driver and the host own, and no byte changes outside the driver's image,
// ZoomTable and WorkBuffer (as they were before the call and after it), the frame buffer, the
// host bytes the call writes through its pointers, and the control blocks DOS rewrites.
// The libFuzzer target and the corpus replay share this code.
//
// Input layout (every multi-byte value little-endian; a short input reads as zeros):
//
//   header   byte  bit 0 set: memory is short; the host holds all the free memory behind the
//                  loaded image but `extra` paragraphs, in a block it may free later
//            word  extra (mod 8192)
//            byte  handshake magic: 0 -> A55Ah, 1 -> A55Bh, else the next word
//            word  the magic for choice 2 and above (read whatever the choice)
//            word  n, then n bytes copied to the host data block at A000:0000
//   records  until the input ends, one of:
//            F0h word p                      the host allocates p paragraphs from DOS
//            F1h byte i                      the host frees block i of those it holds
//            F2h word off, byte n, n bytes   the host writes into the WorkBuffer at off (mod 16 KB)
//            F3h word off, byte n, n bytes   the host writes into its data block at A000:off
//            F4h byte slot, byte n, n words  a call with a wrong word count (or slot past 51)
//            F5h byte magic choice, word     the handshake again
//            any other byte b                a call of slot b mod 52 with its argument words:
//                a pointer the driver writes through is two words, segment A000h + (word mod
//                100h) and offset, or, for a segment word D7xxh, the driver's ZoomTable (xx odd)
//                or WorkBuffer (xx even) when it has one; a pointer it only reads is a mode byte and two words, mapped
//                the same way when the mode's bit 0 is clear and taken as they are (anywhere in
//                the 1 MiB) when it is set; every other argument is one word.
#pragma once

#include "target.hpp"  // RunInput
