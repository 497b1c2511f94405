; The screen loader, which DOSBox runs in the game's place: it puts the launcher's screen and the
; keys typed ahead back into the machine, so the game finds it as the launcher left it, runs the
; game (the program and arguments of its own command tail) and writes down how the game ended.
;
; Its files, all on D:
;   WAIT.DAT    When it is there, DOSBox was started early, while the launcher still shows its
;               first picture: the loader sets the video mode that the file's one byte names,
;               with every DAC register black, and waits, idle, until SCREEN.DAT is there.
;   SCREEN.DAT  The mode (03h, 04h or 13h), CGA colour select, cursor row, cursor column, cursor
;               start line, cursor end line, 768 DAC levels (red, green, blue of registers
;               0-255), the mode's video memory (4,000 bytes at B800:0000 for mode 03h, 16,384 at
;               B800:0000 for 04h, 64,000 at A000:0000 for 13h), then the count of keys typed
;               ahead (at most 15) and their BIOS words, which go into the BIOS keyboard buffer.
;   SHOWN.DAT   Made once DOSBox has drawn the launcher's screen: its window may be shown.
;   RESULT.TXT  How the game ended, as DOS function 4Dh tells it: "CODE ENDING" (the exit code
;               and the kind of ending, in decimal), or "none ERROR" when DOS could not load the
;               game at all (the error of function 4Bh).
;
; DOSBox goes on drawing the old mode for some frames after a mode set, from the new mode's video
; memory: until four frames have passed the DAC is black, so those frames are too. A mode set
; while the loader waited is long past when the screen comes. A screen file that is missing or
; short leaves the screen as far as it got; the game runs all the same.
;
; Assembled with nasm into a .com image: nasm -f bin screen_loader.asm

        bits 16
        org 100h

HEADER_BYTES    equ 6 + 768
MAX_KEYS        equ 15                  ; the BIOS's ring of 16 words keeps one free
FAST_DIVISOR    equ 1193                ; the timer at about 1 kHz while the loader waits

start:
        cld
        mov sp, stack_top
        call wait_for_go
        call load_screen
        call run_game
        mov ax, 4C00h
        int 21h

; --- waiting ------------------------------------------------------------------------------------

wait_for_go:
        mov ax, 3D00h                   ; open, read only
        mov dx, wait_name
        int 21h
        jc .done
        mov bx, ax
        mov ah, 3Fh
        mov cx, 1
        mov dx, early_mode
        int 21h
        mov ah, 3Eh
        int 21h
        xor ah, ah                      ; set video mode
        mov al, [early_mode]
        int 10h
        call black_dac
        call fast_timer_on
.poll:
        sti
        hlt                             ; idle until the timer's next tick
        mov ax, 3D00h
        mov dx, screen_name
        int 21h
        jc .poll
        mov [handle], ax
        mov byte [screen_open], 1
        call fast_timer_off
.done:
        ret

; The timer ticks about a thousand times a second; the BIOS's own handler still runs at its own
; pace of about 18.2 ticks a second, so the time of day goes on as before.
fast_timer_on:
        mov ax, 3508h                   ; the timer interrupt's vector
        int 21h
        mov [old_timer], bx
        mov [old_timer + 2], es
        push cs
        pop es
        mov ax, 2508h
        mov dx, fast_tick
        int 21h
        cli
        mov al, 36h                     ; channel 0, low then high byte, square wave
        out 43h, al
        mov ax, FAST_DIVISOR
        out 40h, al
        mov al, ah
        out 40h, al
        sti
        ret

fast_timer_off:
        cli
        mov al, 36h
        out 43h, al
        xor al, al                      ; 65,536: the BIOS's rate
        out 40h, al
        out 40h, al
        push ds
        lds dx, [old_timer]
        mov ax, 2508h
        int 21h
        pop ds
        sti
        ret

fast_tick:
        push ax
        add word [cs:tick_share], FAST_DIVISOR
        jc .bios                        ; a whole BIOS tick has gone by
        mov al, 20h                     ; end of interrupt
        out 20h, al
        pop ax
        iret
.bios:
        pop ax
        jmp far [cs:old_timer]

; --- the screen ---------------------------------------------------------------------------------

load_screen:
        cmp byte [screen_open], 1
        je .read
        mov ax, 3D00h
        mov dx, screen_name
        int 21h
        jc .done
        mov [handle], ax
.read:
        mov bx, [handle]
        mov ah, 3Fh                     ; read the header
        mov cx, HEADER_BYTES
        mov dx, header
        int 21h
        jc .close
        cmp ax, HEADER_BYTES
        jne .close

        mov al, [mode]
        cmp al, 03h
        je .text
        cmp al, 04h
        je .cga
        cmp al, 13h
        jne .close
        mov word [video_segment], 0A000h
        mov word [video_bytes], 64000
        jmp .set_mode
.text:
        mov word [video_bytes], 4000
        jmp .set_mode
.cga:
        mov word [video_bytes], 16384

.set_mode:
        mov al, [mode]
        cmp al, [early_mode]
        je .mode_ready                  ; set while the loader waited
        xor ah, ah                      ; set video mode
        int 10h
        mov byte [black_frames], 4
.mode_ready:
        cmp byte [mode], 04h
        jne .dac
        call cga_palette

.dac:
        mov al, [color_select]
        push ds
        mov bx, 40h
        mov ds, bx
        mov [66h], al                   ; the BIOS's copy of the colour select register
        pop ds
        call black_dac                  ; every DAC register black until the mode shows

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

        mov cl, [black_frames]
        xor ch, ch
        call wait_frames
        mov ax, 1012h                   ; set block of DAC registers
        xor bx, bx
        mov cx, 256
        mov dx, dac
        push ds
        pop es
        int 10h

        call type_ahead
        mov cx, 2                       ; a whole frame drawn with the screen's colours
        call wait_frames
        mov dx, shown_name
        call make_file

.close:
        mov bx, [handle]
        mov ah, 3Eh
        int 21h
.done:
        ret

; The four pixel values of mode 04h in the 16 text colours, through the BIOS (background and
; intensity, then the palette), then exactly: through the first four palette registers of the
; attribute controller, with the register the BIOS keeps.
cga_palette:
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
        ret

black_dac:
        mov dx, 3C8h
        xor al, al
        out dx, al
        inc dx
        mov cx, 768
.black:
        out dx, al
        loop .black
        ret

; Waits for CX frames to end: out of the vertical retrace, and into the next, CX times.
wait_frames:
        jcxz .done
        mov dx, 3DAh
.frame:
        in al, dx
        test al, 08h
        jnz .frame
.retrace:
        in al, dx
        test al, 08h
        jz .retrace
        loop .frame
.done:
        ret

; The keys typed ahead, after the video memory in the screen file, into the BIOS keyboard
; buffer as the keyboard interrupt would have stored them: from the buffer's start, the head
; there and the tail behind the last.
type_ahead:
        mov bx, [handle]
        mov ah, 3Fh
        mov cx, 1 + 2 * MAX_KEYS
        mov dx, key_count
        int 21h
        jc .done
        cmp ax, 3                       ; the count and one key at least
        jb .done
        dec ax
        shr ax, 1                       ; the keys the file holds
        xor cx, cx
        mov cl, [key_count]
        cmp cx, ax
        jbe .held
        mov cx, ax
.held:
        cmp cx, MAX_KEYS
        jbe .store
        mov cx, MAX_KEYS
.store:
        mov ax, 40h
        mov es, ax
        mov si, key_words
        cli
        mov di, [es:80h]                ; the buffer's start
        mov [es:1Ah], di                ; head
        rep movsw
        mov [es:1Ch], di                ; tail
        sti
        push ds
        pop es
.done:
        ret

; --- the game -----------------------------------------------------------------------------------

; The first word of the command tail is the game's file name; the rest is the game's own tail.
run_game:
        mov si, 81h
        xor cx, cx
        mov cl, [80h]
.blank:
        jcxz .parsed
        cmp byte [si], ' '
        jne .name
        inc si
        dec cx
        jmp .blank
.name:
        mov di, game_name
.name_character:
        jcxz .name_end
        mov al, [si]
        cmp al, ' '
        je .name_end
        cmp al, 0Dh
        je .name_end
        stosb
        inc si
        dec cx
        jmp .name_character
.name_end:
        xor al, al
        stosb
        mov di, child_tail + 1          ; the rest, from its blank on
.tail_character:
        jcxz .parsed
        lodsb
        dec cx
        cmp al, 0Dh
        je .parsed
        stosb
        jmp .tail_character
.parsed:
        mov ax, di
        sub ax, child_tail + 1
        mov [child_tail], al
        mov al, 0Dh
        stosb
        cmp byte [game_name], 0
        jne .fcbs
        mov ax, 2                       ; file not found: no name was given
        stc
        jmp .ended
.fcbs:
        mov si, child_tail + 1          ; the two file control blocks, as DOS fills them
        mov di, fcb1
        mov ax, 2901h
        int 21h
        mov di, fcb2
        mov ax, 2901h
        int 21h
        mov [exec_tail + 2], cs
        mov [exec_fcb1 + 2], cs
        mov [exec_fcb2 + 2], cs

        mov ah, 4Ah                     ; the loader keeps only its own memory
        mov bx, (image_end - $$ + 100h + 15) / 16
        int 21h
        mov [saved_stack], sp
        mov ax, 4B00h                   ; load and execute
        mov dx, game_name
        mov bx, exec_block
        int 21h
        cli
        mov bx, cs
        mov ss, bx
        mov sp, [cs:saved_stack]
        sti
        push cs
        pop ds
        push cs
        pop es
        cld
.ended:
        mov di, result_text
        jc .not_loaded
        mov ah, 4Dh                     ; how it ended
        int 21h
        push ax
        xor ah, ah
        call decimal
        mov al, ' '
        stosb
        pop ax
        mov al, ah
        xor ah, ah
        call decimal
        jmp .write
.not_loaded:
        push ax
        mov si, not_loaded
        mov cx, not_loaded_end - not_loaded
        rep movsb
        pop ax
        call decimal
.write:
        mov ax, 0A0Dh
        stosw
        mov ah, 3Ch                     ; create the result file
        xor cx, cx
        mov dx, result_name
        int 21h
        jc .done
        mov bx, ax
        mov cx, di
        sub cx, result_text
        mov dx, result_text
        mov ah, 40h
        int 21h
        mov ah, 3Eh
        int 21h
.done:
        ret

; AX in decimal at ES:DI.
decimal:
        mov bx, 10
        xor cx, cx
.divide:
        xor dx, dx
        div bx
        push dx
        inc cx
        test ax, ax
        jnz .divide
.digit:
        pop ax
        add al, '0'
        stosb
        loop .digit
        ret

; Creates the empty file named at DS:DX.
make_file:
        mov ah, 3Ch
        xor cx, cx
        int 21h
        jc .done
        mov bx, ax
        mov ah, 3Eh
        int 21h
.done:
        ret

; --- data ---------------------------------------------------------------------------------------

wait_name       db 'D:\WAIT.DAT', 0
screen_name     db 'D:\SCREEN.DAT', 0
shown_name      db 'D:\SHOWN.DAT', 0
result_name     db 'D:\RESULT.TXT', 0
not_loaded      db 'none '
not_loaded_end:
early_mode      db 0FFh                 ; the mode set while waiting; none
screen_open     db 0
black_frames    db 0
video_segment   dw 0B800h
video_bytes     dw 0
handle          dw 0
old_timer       dd 0
tick_share      dw 0
saved_stack     dw 0
cga_colours     db 0, 0, 0, 0

exec_block      dw 0                    ; a copy of the loader's environment
exec_tail       dw child_tail, 0
exec_fcb1       dw fcb1, 0
exec_fcb2       dw fcb2, 0

header:
mode            db 0
color_select    db 0
cursor_row      db 0
cursor_column   db 0
cursor_start    db 0
cursor_end      db 0
dac             times 768 db 0
key_count       db 0
key_words       times MAX_KEYS dw 0

game_name       times 128 db 0
child_tail      times 130 db 0
fcb1            times 37 db 0
fcb2            times 37 db 0
result_text     times 24 db 0
                times 512 db 0          ; the stack
stack_top:
image_end:
