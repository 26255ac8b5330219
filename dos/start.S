# The start of a .COM program. DOS has loaded the image at offset 100h of one
# segment, with CS = DS = ES = SS pointing at the program segment prefix and
# the largest free memory block given to the program.

        .code16
        .section .start, "ax"
        .globl _start
_start:
        cld
        # Keep only what the program occupies (image, zeroed data and stack),
        # so that DOS can hand out the rest as page blocks. If DOS gave less
        # than that, the block cannot grow and the program cannot run.
        movw $__program_paragraphs, %bx
        movb $0x4a, %ah
        int $0x21
        jc no_memory

        # The compiled code addresses the stack through all of ESP.
        movl $__stack_top, %esp

        # Zero start: every variable without an initial value begins at 0.
        movw $__bss_start, %di
        movw $__bss_dwords, %cx
        xorl %eax, %eax
        rep stosl

        calll ProgramMain
        movb $0x4c, %ah
        int $0x21

no_memory:
        movw $no_memory_message, %dx
        movb $0x09, %ah
        int $0x21
        movw $0x4c08, %ax
        int $0x21

no_memory_message:
        .ascii "Not enough memory.\r\n$"

        .section .note.GNU-stack, "", @progbits
