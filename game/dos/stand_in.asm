; ZK2.EXE, the stand-in game as a DOS program, for the demo's DOS game directory: it writes its
; message over the screen it finds (picture 97, in the launcher's graphics mode) and ends with
; the exit code the player chooses: 1 (or Enter) asks the launcher for its continuation screen,
; 0 (or Esc) goes straight to its exit screen.
;
; Assembled with nasm into a .com image: nasm -f bin stand_in.asm

        bits 16
        org 100h

start:
        mov ah, 0Fh                     ; the mode in force, for the colour of the text
        int 10h
        mov bl, 03h                     ; CGA: pixel value 3, white in the launcher's palette
        cmp al, 13h
        jne .colour
        ; Mode 13h: the brightest of the DAC's colours, which picture 97's palette has set.
        mov dx, 3C7h
        xor al, al
        out dx, al
        mov dx, 3C9h
        xor cx, cx                      ; CX the register, DI the brightness so far
        xor di, di
.register:
        xor bp, bp
        mov si, 3
.level:
        in al, dx
        xor ah, ah
        add bp, ax
        dec si
        jnz .level
        cmp bp, di
        jb .darker
        mov di, bp
        mov bl, cl
.darker:
        inc cx
        cmp cx, 256
        jb .register
.colour:
        mov [colour], bl

        mov si, message
        mov dh, 17                      ; from row 17, below most of the picture
.line:
        cmp byte [si], 0
        je .ask
        mov ah, 02h                     ; the cursor to the line's start
        xor bh, bh
        mov dl, 1
        int 10h
.character:
        lodsb
        cmp al, 0Ah
        je .next_line
        mov ah, 0Eh                     ; teletype output, in the graphics mode's colour
        xor bh, bh
        mov bl, [colour]
        int 10h
        jmp .character
.next_line:
        inc dh
        jmp .line

.ask:
        xor ah, ah                      ; wait for a key
        int 16h
        cmp al, '1'
        je .continued
        cmp al, 0Dh                     ; Enter, as a game controller's A or Start types it
        je .continued
        cmp al, '0'
        je .the_end
        cmp al, 1Bh
        je .the_end
        jmp .ask
.continued:
        mov ax, 4C01h
        int 21h
.the_end:
        mov ax, 4C00h
        int 21h

colour  db 0
message:
        db 'ZK2.EXE: the game would run here.', 0Ah
        db 'This stand-in only ends:', 0Ah
        db ' 1 (Enter)  exit code 1, the launcher', 0Ah
        db '            shows the next episode', 0Ah
        db ' 0 (Esc)    exit code 0, straight to', 0Ah
        db '            the end', 0Ah
        db 0
