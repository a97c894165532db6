; hello.s as a bad copy leaves it, for trying out the check and the repair: the
; main program comes in two segments with a second $FFFF header between them,
; as when two load files are joined, and the file is cut off three bytes into
; its last segment, the init routine, so the init vector after it is gone too.
; Assemble with:
;   xa -M -o broken.xex broken.s
        .word $FFFF

        .word main, half-1
        *= $2000
main    ldx #$00            ; IOCB 0, the screen editor
        lda #$0B            ; PUT CHARACTERS
        sta $0342           ; ICCOM
        lda #<message
        sta $0344           ; ICBAL
        lda #>message
        sta $0345           ; ICBAH
half
        .word $FFFF         ; the second header
        .word half, mainend-1
        *= half
        lda #messageend-message
        sta $0348           ; ICBLL
        lda #$00
        sta $0349           ; ICBLH
        jsr $E456           ; CIOV
wait    jmp wait
message .byt "HELLO, ATARI", $9B
messageend
mainend

        .word $02E0, $02E1, main

        .word $2100, $2105  ; six bytes declared, three left:
        .byt $A9, $94, $8D  ; lda #$94 and the first byte of sta $02C6
