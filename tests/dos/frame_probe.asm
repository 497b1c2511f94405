; A game for the tests that watch DOSBox's window: it leaves the screen it finds alone for half a
; second, then shows its first output, a screen of one colour that nothing else shows (every DAC
; register pure green, so in any mode every pixel is), keeps it for two seconds, and ends with
; exit code 1. Keys typed meanwhile, and those waiting in the BIOS's buffer as it starts, are
; taken from the buffer and written down into KEYS.OUT in the current directory: their BIOS
; words (scan code and character), two bytes each, at most 64 of them.
;
; Assembled with nasm into a .com image, run under the name ZK2.EXE.

        bits 16
        org 100h

start:
        mov cx, 9                       ; about half a second of timer ticks
        call wait_ticks

        mov dx, 3C8h                    ; the first output: every DAC register pure green
        xor al, al
        out dx, al
        inc dx
        mov cx, 256
.green:
        xor al, al
        out dx, al
        mov al, 63
        out dx, al
        xor al, al
        out dx, al
        loop .green

        mov cx, 36                      ; about two seconds
        call wait_ticks

        mov ah, 3Ch                     ; KEYS.OUT, with the count of keys taken
        xor cx, cx
        mov dx, file_name
        int 21h
        jc .done
        mov bx, ax
        mov ah, 40h
        mov cx, [count]
        shl cx, 1
        mov dx, keys
        int 21h
        mov ah, 3Eh
        int 21h
.done:
        mov ax, 4C01h
        int 21h

; Waits CX ticks of the BIOS's clock at 0040:006C, taking the keys typed meanwhile.
wait_ticks:
        mov ax, 40h
        mov es, ax
.tick:
        mov bx, [es:6Ch]
.same:
        mov ah, 01h                     ; a key waiting?
        int 16h
        jz .no_key
        xor ah, ah
        int 16h
        mov di, [count]
        cmp di, 64
        jae .no_key
        shl di, 1
        mov [keys + di], ax
        inc word [count]
.no_key:
        cmp bx, [es:6Ch]
        je .same
        loop .tick
        ret

file_name       db 'KEYS.OUT', 0
count           dw 0
keys            times 64 dw 0
