; T2KRUN.COM: a small DOS host for T2KHIRES.DRV. It loads the driver the way a drawing program
; does (DOS function 4B03h into a block of its own, the loader applying the fix-ups), reads the
; description through the far pointer at offset 3, calls the handshake, plays the fixed session of
; session.inc through the dispatch table, and writes what it saw to T2KRUN.OUT:
;
;   the record (record .. record_end): load segment, own segment, the end of the memory DOS gave
;     us (the word at offset 2 of the program segment prefix), handshake result and block,
;     the description, the count of calls that broke the host's registers, the kept results;
;   the host cells (cells .. cells_end), the memory the driver writes results into;
;   the 16,384 bytes of the work buffer;
;   the 32,000 bytes of the frame buffer at E000:0000.
;
; Exit code 0 on success; 1 no memory, 2 the driver file did not load, 3 the file was not written.
; Build: nasm -f bin -o T2KRUN.COM t2krun.asm

bits 16
cpu 186
org 100h

HOST_BLOCK    equ 1000h      ; paragraphs this program keeps: its 64 KB segment
DRIVER_BLOCK  equ 1000h      ; paragraphs given to the driver file; the handshake shrinks them
MAGIC         equ 0A55Bh     ; handshake magic: hand over driverValue, resize and print
TABLE_SLOTS   equ 52
WORK_BYTES    equ 16384
SCREEN_BYTES  equ 32000
SENTINEL_SI   equ 5151h
SENTINEL_DI   equ 0D1D1h
SENTINEL_BP   equ 0B0B0h

start:
  jmp near main

; Where a reader of this file finds the session and the record (at offset 3 of the program).
layout:
  dw session, record, record_end, results, cells, cells_end

main:
  ; Give back everything past our own 64 KB, then take a block for the driver.
  mov ah, 4Ah
  mov bx, HOST_BLOCK
  push cs
  pop es
  int 21h
  mov ah, 48h
  mov bx, DRIVER_BLOCK
  int 21h
  jc no_memory
  mov [load_segment], ax
  mov [overlay_block], ax
  mov [overlay_block + 2], ax
  mov [own_segment], cs
  mov ax, [2]                           ; the program segment prefix: the end of our memory
  mov [memory_top], ax

  ; Load the driver file as an overlay: DS:DX the name, ES:BX the load and relocation segments.
  mov ax, 4B03h
  mov dx, driver_name
  mov bx, overlay_block
  int 21h
  push cs
  pop ds
  push cs
  pop es
  jc no_driver

  ; The description, through the far pointer at offset 3 of the image.
  push ds
  mov ax, [load_segment]
  mov ds, ax
  lds si, [3]
  mov di, description
  mov cx, 41
  cld
  rep movsb
  pop ds

  ; The handshake at offset 0: one far pointer to the five-word block.
  mov word [hs_block + 6], MAGIC
  mov ax, [load_segment]
  mov [target + 2], ax
  mov word [target], 0
  push ds
  push word hs_block
  call far [target]
  push cs
  pop ds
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
  mov word [next_call], session
  mov word [next_result], results
play:
  mov si, [next_call]
  cmp byte [si], 0FFh
  je played
  call call_slot
  jmp play
played:

  ; Where the work buffer is now (not recorded: GetWorkBuffer's own result).
  mov word [scratch_call], 4            ; slot 4, no words, nothing kept
  mov word [scratch_call + 2], 0
  mov word [scratch_call + 4], 0
  mov si, scratch_call
  call call_slot
  mov [work_segment], dx

  ; The result file.
  mov ah, 3Ch
  xor cx, cx
  mov dx, out_name
  int 21h
  jc no_file
  mov [handle], ax
  mov dx, record
  mov cx, record_end - record
  call write
  jc no_file
  mov dx, cells
  mov cx, cells_end - cells
  call write
  jc no_file
  push ds
  mov ds, [work_segment]
  xor dx, dx
  mov cx, WORK_BYTES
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
  mov word [scratch_call], 1
  mov si, scratch_call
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
fail:
  push ax
  mov ah, 09h
  int 21h
  pop ax
  mov ah, 4Ch
  int 21h

; Writes CX bytes from DS:DX to the result file; carry on failure or a short write.
write:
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

; One far call from the session entry at SI: pushes its words (a marked word becomes our segment),
; calls the slot's entry with the host's SI, DI and BP set to sentinels, counts a call that comes
; back with SS:SP, DS, SI, DI or BP changed, and keeps DX:AX as the entry says. Leaves
; [next_call] at the entry after it.
call_slot:
  mov bl, [si]
  xor bh, bh
  shl bx, 1
  mov ax, [table + bx]
  mov [target], ax
  mov ax, [hs_block + 4]
  mov [target + 2], ax
  mov al, [si + 2]
  mov [keep], al
  mov dx, [si + 4]                      ; the far mask
  mov cl, [si + 1]
  xor ch, ch
  lea bx, [si + 6]
  mov [expected_sp], sp
  jcxz .pushed
.push:
  mov ax, [bx]
  test dx, 1
  jz .plain
  mov ax, cs
.plain:
  push ax
  add bx, 2
  shr dx, 1
  loop .push
.pushed:
  mov [next_call], bx
  mov si, SENTINEL_SI
  mov di, SENTINEL_DI
  mov bp, SENTINEL_BP
  call far [target]
  ; DS may be wrong here: reach our variables through CS.
  cmp sp, [cs:expected_sp]
  jne .broken
  mov bx, ds
  mov cx, cs
  cmp bx, cx
  jne .broken
  mov bx, ss
  cmp bx, cx
  jne .broken
  cmp si, SENTINEL_SI
  jne .broken
  cmp di, SENTINEL_DI
  jne .broken
  cmp bp, SENTINEL_BP
  je .kept
.broken:
  inc word [cs:broken_calls]
  mov sp, [cs:expected_sp]
  mov bx, cs
  mov ss, bx
  mov ds, bx
.kept:
  push cs
  pop ds
  push cs
  pop es
  mov bx, [next_result]
  mov cl, [keep]
  cmp cl, KEEP_NONE
  je .done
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
.done:
  ret

%include "session.inc"

driver_name:   db "T2KHIRES.DRV", 0
out_name:      db "T2KRUN.OUT", 0
msg_no_memory: db "T2KRUN: no memory for the driver", 13, 10, "$"
msg_no_driver: db "T2KRUN: T2KHIRES.DRV did not load", 13, 10, "$"
msg_no_file:   db "T2KRUN: T2KRUN.OUT not written", 13, 10, "$"

align 2
; What the result file records. Every word starts as EEEEh.
record:
load_segment:  dw 0EEEEh
own_segment:   dw 0EEEEh
memory_top:    dw 0EEEEh
hs_result:     dw 0EEEEh
hs_block:      dw 0EEEEh, 0EEEEh, 0EEEEh, 0EEEEh, 0EEEEh
description:   times 42 db 0EEh
broken_calls:  dw 0
results:       times KEPT_WORDS dw 0EEEEh
record_end:

overlay_block: dw 0, 0
target:        dw 0, 0
table:         times TABLE_SLOTS dw 0
next_call:     dw 0
next_result:   dw 0
expected_sp:   dw 0
keep:          db 0
               db 0
work_segment:  dw 0
handle:        dw 0
scratch_call:  dw 0, 0, 0
