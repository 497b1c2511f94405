; The DOS game of the hand-off benchmark: its first frame is the whole mode 13h screen in pure
; green, which the benchmark looks for in DOSBox's window; after about a second the screen turns
; red, and the game ends with exit code 1 as soon as DOSBox has drawn a whole red frame (two
; vertical retraces later): the red frame is its last.
;
; Assembled with nasm into a .com image: nasm -f bin green_game.asm

        bits 16
        org 100h

start:
        mov ax, 0013h                   ; mode 13h
        int 10h
        mov dx, 3C8h                    ; DAC register 1: pure green
        mov al, 1
        out dx, al
        inc dx
        xor al, al
        out dx, al
        mov al, 63
        out dx, al
        xor al, al
        out dx, al
        mov ax, 0A000h                  ; the whole screen in colour 1
        mov es, ax
        xor di, di
        mov cx, 32000
        mov ax, 0101h
        cld
        rep stosw

        mov cx, 18                      ; about a second: 18 ticks of the BIOS clock
        call wait_ticks
        mov dx, 3C8h                    ; DAC register 1: pure red
        mov al, 1
        out dx, al
        inc dx
        mov al, 63
        out dx, al
        xor al, al
        out dx, al
        out dx, al

        mov cx, 2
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

        mov ax, 4C01h
        int 21h

; Waits CX ticks of the BIOS clock.
wait_ticks:
        push cx
        xor ah, ah
        int 1Ah
        mov bx, dx
        pop cx
.wait:
        push cx
        xor ah, ah
        int 1Ah
        pop cx
        sub dx, bx
        cmp dx, cx
        jb .wait
        ret
