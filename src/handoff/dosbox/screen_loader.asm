; The launcher's screen, put back in DOSBox just before the game starts, so the game finds the
; machine as the launcher left it: the video mode (with the CGA colour select), all 256 DAC
; registers, the video memory and the cursor.
;
; The screen file, D:\SCREEN.DAT, holds in order:
;   mode (03h, 04h or 13h), CGA colour select, cursor row, cursor column, cursor start line,
;   cursor end line, 768 DAC levels (red, green, blue of registers 0-255), then the video memory:
;   4,000 bytes at B800:0000 for mode 03h, 16,384 at B800:0000 for 04h, 64,000 at A000:0000
;   for 13h.
; DOSBox goes on drawing the old mode for some frames after a mode set, from the new mode's
; video memory: until four frames have passed the DAC is black, so those frames are too.
; A file that is missing or short leaves the screen as far as it got; the program always ends
; with exit code 0 and says nothing.
;
; Assembled with nasm into a .com image: nasm -f bin screen_loader.asm

        bits 16
        org 100h

HEADER_BYTES    equ 6 + 768

start:
        mov ax, 3D00h                   ; open, read only
        mov dx, file_name
        int 21h
        jc done
        mov [handle], ax

        mov bx, ax
        mov ah, 3Fh                     ; read the header
        mov cx, HEADER_BYTES
        mov dx, header
        int 21h
        jc close
        cmp ax, HEADER_BYTES
        jne close

        mov al, [mode]
        cmp al, 03h
        je .text
        cmp al, 04h
        je .cga
        cmp al, 13h
        jne close
        mov word [video_segment], 0A000h
        mov word [video_bytes], 64000
        jmp .set_mode
.text:
        mov word [video_bytes], 4000
        jmp .set_mode
.cga:
        mov word [video_bytes], 16384

.set_mode:
        xor ah, ah                      ; set video mode
        int 10h

        cmp byte [mode], 04h
        jne .dac
        ; The colour select, through the BIOS: background and intensity, then the palette.
        mov ah, 0Bh
        xor bh, bh
        mov bl, [color_select]
        and bl, 1Fh
        int 10h
        mov ah, 0Bh
        mov bh, 1
        mov bl, [color_select]
        shr bl, 5
        and bl, 1
        int 10h
        ; Then exactly: the four pixel values shown in the 16 text colours, through the first
        ; four palette registers of the attribute controller, with the register the BIOS keeps.
        mov al, [color_select]
        and al, 0Fh
        mov [cga_colours], al           ; pixel value 0: the background
        mov al, [color_select]
        mov ah, 2                       ; palette 0: green, red, brown
        test al, 20h
        jz .bright
        mov ah, 3                       ; palette 1: cyan, magenta, white
.bright:
        test al, 10h
        jz .colours
        add ah, 8
.colours:
        mov [cga_colours + 1], ah
        add ah, 2
        mov [cga_colours + 2], ah
        add ah, 2
        mov [cga_colours + 3], ah
        mov dx, 3DAh
        in al, dx                       ; the attribute controller now takes an index
        mov dx, 3C0h
        xor bx, bx
.palette:
        mov al, bl
        out dx, al
        mov al, [cga_colours + bx]
        out dx, al
        inc bx
        cmp bx, 4
        jb .palette
        mov al, 20h                     ; the palette is set: the screen shows again
        out dx, al
        mov al, [color_select]
        mov dx, 3D9h
        out dx, al

.dac:
        mov al, [color_select]
        push ds
        mov bx, 40h
        mov ds, bx
        mov [66h], al                   ; the BIOS's copy of the colour select register
        pop ds

        mov dx, 3C8h                    ; every DAC register black until the mode shows
        xor al, al
        out dx, al
        inc dx
        mov cx, 768
.black:
        out dx, al
        loop .black

        mov ah, 02h                     ; cursor position
        xor bh, bh
        mov dh, [cursor_row]
        mov dl, [cursor_column]
        int 10h
        mov ah, 01h                     ; cursor type
        mov ch, [cursor_start]
        mov cl, [cursor_end]
        int 10h

        ; The video memory, read from the file straight into place.
        mov bx, [handle]
        mov cx, [video_bytes]
        push ds
        mov ds, [video_segment]
        xor dx, dx
        mov ah, 3Fh
        int 21h
        pop ds

        mov cx, 4                       ; four frames, then the screen's colours
        mov dx, 3DAh
.frame:
        in al, dx                       ; out of the vertical retrace
        test al, 08h
        jnz .frame
.retrace:
        in al, dx                       ; and into the next
        test al, 08h
        jz .retrace
        loop .frame
        mov ax, 1012h                   ; set block of DAC registers
        xor bx, bx
        mov cx, 256
        mov dx, dac
        push ds
        pop es
        int 10h

close:
        mov bx, [handle]
        mov ah, 3Eh
        int 21h
done:
        mov ax, 4C00h
        int 21h

file_name       db 'D:\SCREEN.DAT', 0
video_segment   dw 0B800h
video_bytes     dw 0
handle          dw 0
cga_colours     db 0, 0, 0, 0

header:
mode            db 0
color_select    db 0
cursor_row      db 0
cursor_column   db 0
cursor_start    db 0
cursor_end      db 0
dac             times 768 db 0
