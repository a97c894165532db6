; Idioms of hand-written Atari programs: a state machine dispatched through
; split tables with RTS, handlers reached through a pointer table of low and
; high bytes and JMP (ptr), a return address pushed as immediates, a table
; inside the code read with an index, and a vector called through JMP (vec).
        .export start

COLBK   = $D01A
WSYNC   = $D40A
RTCLOK  = $14
state   = $CB
vector  = $CC
count   = $CE

        .segment "CODE"
start:  lda     #0
        sta     state
        sta     count
loop:   jsr     dispatch
        jsr     handle
        lda     #>(after-1)
        pha
        lda     #<(after-1)
        pha
        jmp     flash
after:  jsr     tick
        jmp     loop

; RTS dispatch: the handler's address less one, high byte pushed first.
dispatch:
        ldx     state
        lda     states_hi,x
        pha
        lda     states_lo,x
        pha
        rts

st_title:
        lda     #$10
        sta     COLBK
        inc     state
        rts
st_play:
        ldx     count
        lda     shades,x
        sta     COLBK
        inc     state
        rts
st_over:
        lda     #0
        sta     state
        rts

; The colours of the play state, between its routines.
shades: .byte   $00, $02, $04, $06, $08, $0A, $0C, $0E
        .byte   $1E, $2E, $3E, $4E, $5E, $6E, $7E, $8E

; A pointer built from a table of low bytes and one of high bytes.
handle: lda     count
        and     #3
        tax
        lda     handlers_lo,x
        sta     vector
        lda     handlers_hi,x
        sta     vector+1
        jmp     (vector)

h_left: dec     count
        rts
h_right:
        inc     count
        rts
h_fire: lda     #$0F
        sta     COLBK
        rts
h_none: sta     WSYNC
        rts

flash:  ldx     #7
@line:  lda     ramp,x
        sta     WSYNC
        sta     COLBK
        dex
        bpl     @line
        rts

ramp:   .byte   $90, $92, $94, $96, $98, $9A, $9C, $9E

tick:   lda     RTCLOK
        and     #1
        beq     @even
        jmp     (tickvec)
@even:  rts
tickdo: inc     count
        rts

        .segment "RODATA"
states_lo:
        .lobytes st_title-1, st_play-1, st_over-1
states_hi:
        .hibytes st_title-1, st_play-1, st_over-1
handlers_lo:
        .lobytes h_left, h_right, h_fire, h_none
handlers_hi:
        .hibytes h_left, h_right, h_fire, h_none
tickvec:
        .addr   tickdo
