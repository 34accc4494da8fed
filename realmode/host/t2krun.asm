; T2KRUN.COM: a small DOS host for T2KHIRES.DRV. It loads the driver the way a drawing program
; does (DOS function 4B03h into a block of its own, the loader applying the fix-ups), reads the
; description through the far pointer at offset 3, calls the handshake, plays a session through
; the dispatch table, checks after every far call that the driver kept the host's registers and
; flags, and writes what it saw to a result file (README.md beside this file gives its layout).
;
;   T2KRUN                      the fixed session of session.inc, results to T2KRUN.OUT
;   T2KRUN CALLS [RESULT]       the session of the calls file CALLS, results to RESULT
;                               (default T2KRUN.OUT)
;
; A calls file is "T2KC", a version word (1), the 4,096-byte data page, then the calls in the
; form of session.inc, ended by FFh. The data page fills the host page in this program's segment
; and, repeated, the data block the program takes from DOS: the host memory a session's far
; pointers reach.
;
; Exit code 0 on success; 1 no memory, 2 the driver file did not load, 3 the result file was not
; written, 4 the calls file could not be read.
; Build: nasm -f bin -o T2KRUN.COM t2krun.asm

bits 16
cpu 386
org 100h

HOST_BLOCK    equ 1000h      ; paragraphs this program keeps: its 64 KB segment
DRIVER_BLOCK  equ 1000h      ; paragraphs given to the driver file; the handshake shrinks them
DATA_BLOCK    equ 1100h      ; paragraphs of the data block: 64 KB and 255 paragraphs more, so a
                             ; segment up to FFh paragraphs into it reaches 64 KB of it
PAGE_BYTES    equ 4096
MAGIC         equ 0A55Bh     ; handshake magic: hand over driverValue, resize and print
TABLE_SLOTS   equ 52
WORK_BYTES    equ 16384
SCREEN_BYTES  equ 32000
FILE_BUFFER   equ 2000h      ; where a calls file is read: up to FILE_BYTES of it
FILE_BYTES    equ 8000h
HOST_PAGE     equ 0A000h     ; the host page, PAGE_BYTES
FILE_RESULTS  equ 0B000h     ; a calls file's kept results

; What the host sets before every far call, and expects back.
SENTINEL_ESI  equ 5A5A5151h
SENTINEL_EDI  equ 0A5A5D1D1h
SENTINEL_EBP  equ 3C3CB0B0h
SENTINEL_FS   equ 0F5F5h
SENTINEL_GS   equ 06565h
FLAGS_IN      equ 0A97h      ; OF, IF, SF, AF, PF and CF set; DF, TF and ZF clear
FLAGS_KEPT    equ 0FD7h      ; the flags compared (IOPL and NT are left out)

; What broke: the bits of [broken_what].
BROKE_SP      equ 1
BROKE_SS      equ 2
BROKE_DS      equ 4
BROKE_ES      equ 8
BROKE_FS      equ 10h
BROKE_GS      equ 20h
BROKE_ESI     equ 40h
BROKE_EDI     equ 80h
BROKE_EBP     equ 100h
BROKE_DF      equ 200h
BROKE_IF      equ 400h
BROKE_FLAGS   equ 800h       ; any other flag of FLAGS_KEPT

start:
  jmp near main

; Where a reader of this file finds the fixed session and the memory the replay must lay out
; the same way (at offset 3 of the program).
layout:
  dw session, hs_block, cells, cells_end, results, HOST_PAGE

main:
  cld
  ; Give back everything past our own 64 KB.
  mov ah, 4Ah
  mov bx, HOST_BLOCK
  push cs
  pop es
  int 21h
  mov ax, [2]                           ; the program segment prefix: the end of our memory
  mov [memory_top], ax
  mov [own_segment], cs
  call clear_memory
  call read_command_line
  cmp byte [calls_name], 0
  je .fixed
  call read_calls_file                  ; takes the data block too
.fixed:

  ; A block for the driver.
  mov ah, 48h
  mov bx, DRIVER_BLOCK
  int 21h
  jc no_memory
  mov [load_segment], ax
  mov [overlay_block], ax
  mov [overlay_block + 2], ax

  ; Load the driver file as an overlay: DS:DX the name, ES:BX the load and relocation segments.
  mov ax, 4B03h
  mov dx, driver_name
  mov bx, overlay_block
  push cs
  pop es
  int 21h
  push cs
  pop ds
  push cs
  pop es
  cld
  jc no_driver

  ; The description, through the far pointer at offset 3 of the image.
  push ds
  mov ax, [load_segment]
  mov ds, ax
  lds si, [3]
  mov di, description
  mov cx, 41
  rep movsb
  pop ds

  ; The handshake at offset 0: one far pointer to the five-word block.
  mov word [hs_block + 6], MAGIC
  mov ax, [load_segment]
  mov [target + 2], ax
  mov word [target], 0
  mov si, handshake_call
  call far_call
  mov [hs_result], ax

  ; The dispatch table, from the far address the handshake returned.
  push ds
  mov si, [hs_block + 2]
  mov ax, [hs_block + 4]
  mov ds, ax
  mov di, table
  mov cx, TABLE_SLOTS
  rep movsw
  pop ds

  ; The session.
  mov ax, [session_start]
  mov [next_call], ax
  mov ax, [results_start]
  mov [next_result], ax
play:
  mov si, [next_call]
  cmp byte [si], 0FFh
  je played
  call call_slot
  jmp play
played:
  mov ax, [next_result]
  sub ax, [results_start]
  mov [results_bytes], ax

  ; Where the work buffer is now (not recorded: GetWorkBuffer's own result).
  mov si, get_work_buffer_call
  call call_slot
  mov [work_segment], dx
  test dx, dx
  jnz .work_open
  mov word [work_bytes], 0              ; closed: no work buffer to record
.work_open:

  ; The result file.
  mov ah, 3Ch
  xor cx, cx
  mov dx, result_name
  int 21h
  jc no_file
  mov [handle], ax
  mov dx, record
  mov cx, record_end - record
  call write
  jc no_file
  mov dx, [results_start]
  mov cx, [results_bytes]
  call write
  jc no_file
  mov dx, [cells_start]
  mov cx, [cells_bytes]
  call write
  jc no_file
  ; The data block, a page at a time.
  mov bx, [data_segment]
  mov cx, [data_paragraphs]
.data:
  jcxz .data_done
  push cx
  push bx
  push ds
  mov ds, bx
  xor dx, dx
  mov cx, PAGE_BYTES
  call write
  pop ds
  pop bx
  pop cx
  jc no_file
  add bx, PAGE_BYTES / 16
  sub cx, PAGE_BYTES / 16
  jmp .data
.data_done:
  push ds
  mov cx, [work_bytes]
  mov ds, [work_segment]
  xor dx, dx
  call write
  pop ds
  jc no_file
  push ds
  mov ax, 0E000h
  mov ds, ax
  xor dx, dx
  mov cx, SCREEN_BYTES
  call write
  pop ds
  jc no_file
  mov ah, 3Eh
  mov bx, [handle]
  int 21h
  jc no_file

  ; CloseDisplay gives the text mode back before we leave.
  mov si, close_display_call
  call call_slot
  mov ax, 4C00h
  int 21h

no_memory:
  mov dx, msg_no_memory
  mov al, 1
  jmp fail
no_driver:
  mov dx, msg_no_driver
  mov al, 2
  jmp fail
no_file:
  mov dx, msg_no_file
  mov al, 3
  jmp fail
no_calls:
  mov dx, msg_no_calls
  mov al, 4
fail:
  push ax
  mov ah, 09h
  int 21h
  pop ax
  mov ah, 4Ch
  int 21h

; Writes CX bytes from DS:DX to the result file; carry on failure or a short write.
write:
  clc
  jcxz .done
  mov bx, [cs:handle]
  mov ah, 40h
  push cx
  int 21h
  pop cx
  jc .done
  cmp ax, cx
  je .done
  stc
.done:
  ret

; Zeroes the memory DOS has free and the frame buffer, so that the blocks the driver takes and the
; screen start as zeroes, as a fresh PC's do, and not with what an earlier run left there (the
; video BIOS's mode switch does not clear E000h under an emulator whose display is elsewhere).
clear_memory:
  mov ax, 0E000h
  mov es, ax
  xor di, di
  xor ax, ax
  mov cx, SCREEN_BYTES / 2
  rep stosw
  mov ah, 48h
  mov bx, 0FFFFh
  int 21h                               ; refused: BX = the largest free block
  mov ah, 48h
  int 21h
  jc .done
  push ax
  mov dx, ax
.clear:
  test bx, bx
  jz .cleared
  mov cx, bx
  cmp cx, 800h
  jbe .part
  mov cx, 800h
.part:
  sub bx, cx
  shl cx, 3                             ; words
  mov es, dx
  xor di, di
  xor ax, ax
  rep stosw
  add dx, 800h
  jmp .clear
.cleared:
  pop es
  mov ah, 49h
  int 21h
  push cs
  pop es
.done:
  ret

; The command tail at 80h: up to two names, the calls file and the result file.
read_command_line:
  mov si, 81h
  mov di, calls_name
  call .name
  mov di, result_name
  call .name
  cmp byte [result_name], 0
  jne .named
  mov si, default_result
  mov di, result_name
  mov cx, default_result_end - default_result
  rep movsb
.named:
  ret
; Copies one word of the tail at SI to DI, at most 63 characters, and ends it with NUL.
.name:
  mov cx, 63
.skip:
  lodsb
  cmp al, ' '
  je .skip
  cmp al, 9
  je .skip
.copy:
  cmp al, ' '
  jbe .end
  stosb
  lodsb
  loop .copy
.end:
  dec si
  mov byte [di], 0
  ret

; Reads the calls file named by calls_name into FILE_BUFFER, takes the data block and fills it
; and the host page with the data page; the session is then the file's.
read_calls_file:
  mov ax, 3D00h
  mov dx, calls_name
  int 21h
  jc no_calls
  mov bx, ax
  mov ah, 3Fh
  mov cx, FILE_BYTES
  mov dx, FILE_BUFFER
  int 21h
  pushf
  push ax
  mov ah, 3Eh
  int 21h
  pop cx
  popf
  jc no_calls
  cmp cx, 6 + PAGE_BYTES + 1
  jb no_calls
  cmp cx, FILE_BYTES
  jae no_calls                          ; too long to be read whole
  mov di, FILE_BUFFER
  add di, cx
  mov byte [di], 0FFh                   ; the session ends where the file does, at the latest
  cmp dword [FILE_BUFFER], 'T2KC'
  jne no_calls
  cmp word [FILE_BUFFER + 4], 1
  jne no_calls

  mov ah, 48h
  mov bx, DATA_BLOCK
  int 21h
  jc no_memory
  mov [data_segment], ax
  mov word [data_paragraphs], DATA_BLOCK
  mov dx, ax
  mov bx, DATA_BLOCK
.fill:
  mov es, dx
  xor di, di
  mov si, FILE_BUFFER + 6
  mov cx, PAGE_BYTES
  rep movsb
  add dx, PAGE_BYTES / 16
  sub bx, PAGE_BYTES / 16
  jnz .fill
  push cs
  pop es
  mov di, HOST_PAGE
  mov si, FILE_BUFFER + 6
  mov cx, PAGE_BYTES
  rep movsb

  mov word [session_start], FILE_BUFFER + 6 + PAGE_BYTES
  mov word [results_start], FILE_RESULTS
  mov word [cells_start], HOST_PAGE
  mov word [cells_bytes], PAGE_BYTES
  ret

; One call of the session entry at SI through the dispatch table; see far_call. After an
; OpenDisplay or OpenWorkspace the host zeroes the work buffer (its own to use): a new block's bytes
; are whatever DOS left there (under DOSBox, the headers of blocks freed before, with the owner's
; name), and a fresh PC's are zeroes.
call_slot:
  mov bl, [si]
  xor bh, bh
  push bx
  shl bx, 1
  mov ax, [table + bx]
  mov [target], ax
  mov ax, [hs_block + 4]
  mov [target + 2], ax
  call far_call
  pop bx
  cmp bl, 2
  je .opened
  test bl, bl
  jnz .done
.opened:
  push ax
  push dx
  push word [next_call]
  dec word [call_number]                ; counted as the open's
  mov si, get_work_buffer_call
  call call_slot
  pop word [next_call]
  test dx, dx
  jz .closed
  mov es, dx
  xor di, di
  xor ax, ax
  mov cx, WORK_BYTES / 2
  rep stosw
  push cs
  pop es
.closed:
  pop dx
  pop ax
.done:
  ret

; One far call to [target] from the session entry at SI: pushes its words (a word marked in the
; host mask has this program's segment added, one marked in the block mask the data block's),
; sets SI, DI, BP (all 32 bits), FS, GS and the flags to sentinels, calls, and checks that they,
; SS:SP, DS and ES come back as they were; a call that breaks any counts in the record, with
; what it broke. Keeps DX:AX as the entry says, returns them in DX:AX, and leaves [next_call] at
; the entry after it.
far_call:
  mov al, [si + 2]
  mov [keep], al
  mov dx, [si + 4]                      ; the host mask
  mov di, [si + 6]                      ; the block mask
  mov cl, [si + 1]
  xor ch, ch
  lea bx, [si + 8]
  mov [expected_sp], sp
  jcxz .pushed
.push:
  mov ax, [bx]
  test dx, 1
  jz .not_host
  mov bp, cs
  add ax, bp
.not_host:
  test di, 1
  jz .plain
  add ax, [data_segment]
.plain:
  push ax
  add bx, 2
  shr dx, 1
  shr di, 1
  loop .push
.pushed:
  mov [next_call], bx
  mov esi, SENTINEL_ESI
  mov edi, SENTINEL_EDI
  mov ebp, SENTINEL_EBP
  mov ax, SENTINEL_FS
  mov fs, ax
  mov ax, SENTINEL_GS
  mov gs, ax
  push word FLAGS_IN
  popf
  call far [target]
  ; DS and SS:SP may be wrong here: reach our variables through CS, and take our own stack back
  ; before the flags are read from it. Nothing before the PUSHF changes a flag.
  mov [cs:returned_sp], sp
  mov [cs:returned_ss], ss
  mov [cs:returned_ax], ax
  mov ax, cs
  mov ss, ax
  mov sp, [cs:expected_sp]
  pushf
  pop word [cs:flags_out]
  mov [cs:returned_dx], dx
  mov [cs:returned_ds], ds
  mov [cs:returned_es], es
  mov [cs:returned_fs], fs
  mov [cs:returned_gs], gs
  mov ds, ax
  mov es, ax
  cld

  xor cx, cx                            ; what broke
  mov ax, [returned_sp]
  cmp ax, [expected_sp]
  je .sp_kept
  or cx, BROKE_SP
.sp_kept:
  mov ax, cs
  cmp [returned_ss], ax
  je .ss_kept
  or cx, BROKE_SS
.ss_kept:
  cmp [returned_ds], ax
  je .ds_kept
  or cx, BROKE_DS
.ds_kept:
  cmp [returned_es], ax
  je .es_kept
  or cx, BROKE_ES
.es_kept:
  cmp word [returned_fs], SENTINEL_FS
  je .fs_kept
  or cx, BROKE_FS
.fs_kept:
  cmp word [returned_gs], SENTINEL_GS
  je .gs_kept
  or cx, BROKE_GS
.gs_kept:
  cmp esi, SENTINEL_ESI
  je .esi_kept
  or cx, BROKE_ESI
.esi_kept:
  cmp edi, SENTINEL_EDI
  je .edi_kept
  or cx, BROKE_EDI
.edi_kept:
  cmp ebp, SENTINEL_EBP
  je .ebp_kept
  or cx, BROKE_EBP
.ebp_kept:
  mov ax, [flags_out]
  xor ax, FLAGS_IN
  and ax, FLAGS_KEPT
  test ax, 400h
  jz .df_kept
  or cx, BROKE_DF
.df_kept:
  test ax, 200h
  jz .if_kept
  or cx, BROKE_IF
.if_kept:
  test ax, FLAGS_KEPT & ~600h
  jz .flags_kept
  or cx, BROKE_FLAGS
.flags_kept:
  jcxz .counted
  or [broken_what], cx
  inc word [broken_calls]
  cmp word [first_broken], 0FFFFh
  jne .counted
  mov ax, [call_number]
  mov [first_broken], ax
.counted:
  inc word [call_number]

  mov ax, [returned_ax]
  mov dx, [returned_dx]
  mov bx, [next_result]
  mov cl, [keep]
  cmp cl, KEEP_NONE
  je .done
  push ax
  cmp cl, KEEP_BYTE
  jne .word
  xor ah, ah
.word:
  mov [bx], ax
  add bx, 2
  cmp cl, KEEP_FAR
  jne .stored
  mov [bx], dx
  add bx, 2
.stored:
  mov [next_result], bx
  pop ax
.done:
  ret

%include "session.inc"

; The calls the program makes of its own: the handshake (to [target] = offset 0), and the two
; after the session.
handshake_call:       db 0, 2, KEEP_NONE, 0
                      dw 01b, 0, 0, hs_block
get_work_buffer_call: db 4, 0, KEEP_NONE, 0
                      dw 0, 0
close_display_call:   db 1, 0, KEEP_NONE, 0
                      dw 0, 0

driver_name:    db "T2KHIRES.DRV", 0
default_result: db "T2KRUN.OUT", 0
default_result_end:
msg_no_memory:  db "T2KRUN: no memory for the driver", 13, 10, "$"
msg_no_driver:  db "T2KRUN: T2KHIRES.DRV did not load", 13, 10, "$"
msg_no_file:    db "T2KRUN: the result file was not written", 13, 10, "$"
msg_no_calls:   db "T2KRUN: the calls file could not be read", 13, 10, "$"

align 2
; The record, the first part of the result file. Every word starts as EEEEh.
record:
load_segment:    dw 0EEEEh
own_segment:     dw 0EEEEh
memory_top:      dw 0EEEEh
hs_result:       dw 0EEEEh
hs_block:        dw 0EEEEh, 0EEEEh, 0EEEEh, 0EEEEh, 0EEEEh
description:     times 42 db 0EEh
broken_calls:    dw 0
first_broken:    dw 0FFFFh
broken_what:     dw 0
data_segment:    dw 0
data_paragraphs: dw 0
results_bytes:   dw 0
cells_bytes:     dw cells_end - cells
work_bytes:      dw WORK_BYTES
record_end:

results:       times KEPT_WORDS dw 0EEEEh

session_start: dw session
results_start: dw results
cells_start:   dw cells
overlay_block: dw 0, 0
target:        dw 0, 0
table:         times TABLE_SLOTS dw 0
next_call:     dw 0
next_result:   dw 0
expected_sp:   dw 0
call_number:   dw 0
keep:          db 0
               db 0
work_segment:  dw 0
handle:        dw 0
flags_out:     dw 0
returned_ax:   dw 0
returned_dx:   dw 0
returned_sp:   dw 0
returned_ss:   dw 0
returned_ds:   dw 0
returned_es:   dw 0
returned_fs:   dw 0
returned_gs:   dw 0
calls_name:    times 64 db 0
result_name:   times 64 db 0
program_end:

%if program_end - $$ + 100h > FILE_BUFFER
  %error "the program runs into its file buffer"
%endif
