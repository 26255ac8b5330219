/* KETTLE.COM: code, data and stack in the one segment DOS loads a .COM
   into, the image starting at offset 100h. */
OUTPUT_FORMAT(elf32-i386)
OUTPUT_ARCH(i386)
ENTRY(_start)

/* What the deepest call chain of the program needs, with room to spare. */
StackSize = 8192;

SECTIONS
{
  . = 0x100;
  .text : {
    KEEP(*(.start))
    *(.text .text.*)
  }
  .rodata : { *(.rodata .rodata.*) }
  .data : { *(.data .data.*) }
  /* Nothing runs constructors before ProgramMain, and nothing relocates the
     image when DOS loads it: these must stay empty (see the assertions). */
  .init_array : { *(.init_array .init_array.* .ctors .ctors.*) }
  .got : { *(.got .got.plt .igot.plt) }
  .plt : { *(.plt .iplt) }
  .rel : { *(.rel.*) }

  .bss (NOLOAD) : ALIGN(4) {
    __bss_start = .;
    *(.bss .bss.* COMMON)
    . = ALIGN(4);
    __bss_end = .;
  }
  . = ALIGN(16);
  . += StackSize;
  __stack_top = .;

  /DISCARD/ : { *(.eh_frame*) *(.comment) *(.note*) *(.gnu*) }
}

__bss_dwords = (__bss_end - __bss_start) / 4;
__program_paragraphs = (__stack_top + 15) / 16;

ASSERT(SIZEOF(.init_array) == 0, "the program needs constructors, and nothing would run them")
ASSERT(SIZEOF(.got) + SIZEOF(.plt) + SIZEOF(.rel) == 0, "the program needs relocating at load time")
/* Below the top of the segment, so that pushes never wrap SP while the high
   half of ESP stays as it is. */
ASSERT(__stack_top <= 0xFFF0, "code, data and stack do not fit in one 64 KiB segment")
