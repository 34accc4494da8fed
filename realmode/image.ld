/* One segment from the image's first byte: header, entry code, the core's code, its constants,
   the DriverState and the driver's own stack. Every byte is in the file, so a loader that reads
   the file has the whole driver. */
OUTPUT_FORMAT(elf32-i386)
ENTRY(t2k_image_start)
SECTIONS {
  . = 0;
  t2k_image_start = .;
  .header : {
    KEEP(*(.header.start))
    KEEP(*(.header.notice))
    KEEP(*(.header.rest))
    KEEP(*(.text.entry))
  }
  .text : {
    *(.text .text.*)
  }
  .rodata : { KEEP(*(.rodata.t2k_state_table)) *(.rodata .rodata.*) }
  .data : {
    *(.data .data.*)
    *(.bss .bss.*) *(COMMON)
    . = ALIGN(16);
    t2k_stack_bottom = .;
    . = . + 2048;
    t2k_stack_top = .;
  }
  t2k_image_end = .;
  /DISCARD/ : { *(.eh_frame*) *(.comment) *(.note*) *(.init_array*) *(.ctors*) }
}
ASSERT(t2k_sign_on == 0x07, "the sign-on notice belongs at offset 07h")
ASSERT(t2k_return_stubs == 0x57, "the return stubs belong at offset 57h")
ASSERT(t2k_dispatch_table == 0x73, "the dispatch table belongs at offset 73h")
ASSERT(t2k_handshake == 0xDB, "the entry code belongs at offset 0DBh")
ASSERT(t2k_image_end <= 0x10000, "the image must fit one 64 KB segment")
ASSERT(t2k_image_end <= 0xC000, "the image has grown past 48 KB: keep speed-only code behind kFastPaths")
