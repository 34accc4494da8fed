; The MZ file around the load module: a 32-byte header with one relocation, the segment word of
; the description pointer at offset 5. A host loads it as an overlay (DOS function 4B03h).
bits 16
%ifndef MODULE
%error "MODULE names the load module"
%endif
header:
    db 'MZ'
    dw file_size % 512                      ; bytes in the last page
    dw (file_size + 511) / 512              ; pages
    dw 1                                    ; relocations
    dw (module - header) / 16               ; header paragraphs
    dw 0                                    ; extra paragraphs needed
    dw 0FFFFh                               ; extra paragraphs wanted
    dw 0, 0                                 ; SS, SP: the driver keeps its own stack
    dw 0                                    ; checksum
    dw 0, 0                                 ; IP, CS
    dw relocations - header
    dw 0                                    ; overlay number
relocations:
    dw 0005h, 0000h
    times 32 - ($ - header) db 0
module:
    incbin MODULE
file_size equ $ - header
