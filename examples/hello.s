; A small Atari program: an init routine that colours the screen, and a main
; program that prints a greeting through CIO. Assemble with:
;   xa -M -o hello.xex hello.s
        .word $FFFF

        .word main, mainend-1
        *= $2000
main    ldx #$00            ; IOCB 0, the screen editor
        lda #$0B            ; PUT CHARACTERS
        sta $0342           ; ICCOM
        lda #<message
        sta $0344           ; ICBAL
        lda #>message
        sta $0345           ; ICBAH
        lda #messageend-message
        sta $0348           ; ICBLL
        lda #$00
        sta $0349           ; ICBLH
        jsr $E456           ; CIOV
wait    jmp wait
message .byt "HELLO, ATARI", $9B
messageend
mainend

        .word init, initend-1
        *= $2100
init    lda #$94
        sta $02C6           ; COLOR2, the background
        rts
initend

        .word $02E2, $02E3, init
        .word $02E0, $02E1, main
