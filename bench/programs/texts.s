; Idioms of hand-written Atari programs: text among numeric tables that look
; like text (sine, notes, colours, a display list), a word table read as
; tab,X and tab+1,X, and format strings whose letters look like addresses.
        .export start

SDLSTL  = $0230
COLPF0  = $D016
AUDF1   = $D200
WSYNC   = $D40A
VCOUNT  = $D40B
ptr     = $CB

        .segment "CODE"
start:  lda     #<dlist
        sta     SDLSTL
        lda     #>dlist
        sta     SDLSTL+1
        ldx     #0
@notes: lda     notes,x
        sta     AUDF1
        lda     sine,x
        sta     COLPF0
        lda     colours,x
        sta     WSYNC
        inx
        cpx     #8
        bne     @notes
        ldx     #0
@words: lda     messages,x
        sta     ptr
        lda     messages+1,x
        sta     ptr+1
        jsr     show
        inx
        inx
        cpx     #8
        bne     @words
        ldy     VCOUNT
        lda     hexdigits,y
        sta     screen
        lda     format
        sta     screen+1
wait:   jmp     wait

show:   ldy     #0
@char:  lda     (ptr),y
        beq     @end
        sta     screen,y
        iny
        bne     @char
@end:   rts

        .segment "RODATA"
format: .byte   "%s: %d", 0
hexdigits:
        .byte   "0123456789ABCDEF"
sine:   .byte   $73, $67, $5A, $4F, $43, $39, $2F, $25
notes:  .byte   $79, $72, $6C, $66, $60, $5B, $55, $51
colours:
        .byte   $30, $32, $34, $36, $38, $3A, $3C, $3E
messages:
        .addr   title, credits, level, ending
title:  .byte   "SPACE WARRIORS", 0
credits:
        .byte   "WRITTEN IN ASSEMBLER", 0
level:  .byte   "LEVEL 1", 0
ending: .byte   "WELL DONE", 0
dlist:  .byte   $70, $70, $70, $42
        .addr   screen
        .byte   $02, $02, $02, $02, $41
        .addr   dlist

        .segment "DATA"
screen: .res    120, 0
