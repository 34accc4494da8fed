; The image header and the entry thunks of the real-mode image.
;
; A host far-calls offset 0 (the handshake) or a word of the dispatch table at 73h. Every entry
; loads its selector into AX and joins `enter`, which keeps the host's registers, switches to the
; driver's own stack with DS = ES = SS = the image's segment and GS = the frame buffer, calls the
; C++ side with a 32-bit near call, and leaves through the header's return stub that removes the
; entry's argument words. The C++ code keeps EBX, ESI, EDI and EBP itself.
bits 16

extern t2k_enter
extern t2k_description
extern t2k_return_stub
extern t2k_stack_top
global t2k_dispatch_table
global t2k_return_stubs
global t2k_handshake

section .header.start progbits alloc exec
    jmp near t2k_handshake                  ; offset 0: E9h and a 16-bit displacement
    dw t2k_description                  ; offset 3: the description, as a far pointer whose
    dw 0                                ; segment word the loader relocates

section .header.rest progbits alloc exec
t2k_return_stubs:                       ; offset 57h: far returns removing 0, 2, ..., 18 bytes
    retf
%assign n 2
%rep 9
    retf n
%assign n n + 2
%endrep

t2k_dispatch_table:                     ; offset 73h: the 52 entries in slot order
%assign slot 0
%rep 52
%if slot == 48
    dw entry_46                         ; the second SetXorMode is the first one
%else
    dw entry_ %+ slot
%endif
%assign slot slot + 1
%endrep

section .text.entry progbits alloc exec
t2k_handshake:                          ; offset DBh
    mov ax, 0FFFFh
    jmp enter

%assign slot 0
%rep 52
%if slot != 48
entry_ %+ slot:
    mov ax, slot
    jmp enter
%endif
%assign slot slot + 1
%endrep

; AX = selector; the host's SS:SP points at its far return address, its arguments above it.
enter:
    mov [cs:host_esp], esp
    mov [cs:host_ss], ss
    mov [cs:host_ds], ds
    mov [cs:host_es], es
    mov [cs:host_fs], fs
    mov [cs:host_gs], gs
    mov dx, cs
    mov ds, dx
    mov es, dx
    mov ss, dx
    mov esp, t2k_stack_top
    pushfd
    cld
    mov dx, 0E000h
    mov gs, dx
    mov dx, cs
    movzx edx, dx
    push edx                            ; the image's segment
    movzx edx, word [host_esp]
    add dx, 4
    push edx                            ; the offset of the last argument word
    movzx edx, word [host_ss]
    push edx                            ; the host's stack segment
    movzx eax, ax
    push eax                            ; the selector
    call dword t2k_enter
    add esp, 16
    mov edx, eax
    shr edx, 16                         ; the result in DX:AX
    popfd
    mov ss, [host_ss]
    mov esp, [host_esp]
    mov gs, [cs:host_gs]
    mov fs, [cs:host_fs]
    mov es, [cs:host_es]
    mov ds, [cs:host_ds]
    jmp word [cs:t2k_return_stub]

section .data
host_esp: dd 0
host_ss:  dw 0
host_ds:  dw 0
host_es:  dw 0
host_fs:  dw 0
host_gs:  dw 0
