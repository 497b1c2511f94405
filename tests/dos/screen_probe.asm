; A game for the tests: before anything else it writes the screen it finds to SCREEN.OUT in the
; current directory, laid out as the launcher's screen file (mode, CGA colour select, cursor
; row, column, start and end line, the 768 DAC levels, then the mode's video memory), and ends
; with exit code 1.
;
; Assembled with nasm into a .com image, run under the name ZK2.EXE.

        bits 16
        org 100h

start:
        mov ah, 0Fh                     ; the video mode
        int 10h
        mov [mode], al
        push ds
        mov bx, 40h
        mov ds, bx
        mov al, [66h]                   ; the BIOS's copy of the CGA colour select register
        pop ds
        mov [color_select], al
        mov ah, 03h                     ; the cursor
        xor bh, bh
        int 10h
        mov [cursor_row], dh
        mov [cursor_column], dl
        mov [cursor_start], ch
        mov [cursor_end], cl

        mov dx, 3C7h                    ; the DAC, read from register 0 on
        xor al, al
        out dx, al
        mov dx, 3C9h
        mov di, dac
        mov cx, 768
        cld
        push ds
        pop es
.dac:
        in al, dx
        stosb
        loop .dac

        mov ah, 3Ch                     ; create the file
        xor cx, cx
        mov dx, file_name
        int 21h
        jc done
        mov bx, ax
        mov ah, 40h
        mov cx, header_end - header
        mov dx, header
        int 21h

        mov cx, 4000
        mov si, 0B800h
        mov al, [mode]
        cmp al, 04h
        jne .vga
        mov cx, 16384
.vga:
        cmp al, 13h
        jne .write
        mov cx, 64000
        mov si, 0A000h
.write:
        push ds
        mov ds, si
        xor dx, dx
        mov ah, 40h
        int 21h
        pop ds
        mov ah, 3Eh
        int 21h

done:
        mov ax, 4C01h
        int 21h

file_name       db 'SCREEN.OUT', 0

header:
mode            db 0
color_select    db 0
cursor_row      db 0
cursor_column   db 0
cursor_start    db 0
cursor_end      db 0
dac             times 768 db 0
header_end:
