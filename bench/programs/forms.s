; Everyday forms of Atari programs that a trace reads by rules of their own:
; a string with a carriage return passed in A and X, a CIO call with the
; channel in X, a display list set through SDLSTL, a table of words read
; through a zero page vector, records of a key and an address, RTS dispatch
; over a table of low bytes into a block of JMPs, display list interrupts in
; split tables stored into VDSLST, a BRK service call, a routine after a
; string that nothing calls, screen codes and a permutation table.
        .export start

VDSLST  = $0200
VBREAK  = $0206
SDLSTL  = $0230
ICCOM   = $0342
ICBAL   = $0344
ICBAH   = $0345
ICBLL   = $0348
ICBLH   = $0349
CIOV    = $E456
NMIEN   = $D40E
WSYNC   = $D40A
COLPF2  = $D018
vector  = $CB
count   = $CD

        .segment "CODE"
start:  lda     #<hello
        ldx     #>hello
        jsr     print
        ldx     #$10
        jsr     putline
        lda     #<dlist
        sta     SDLSTL
        lda     #>dlist
        sta     SDLSTL+1
        lda     #<service
        sta     VBREAK
        lda     #>service
        sta     VBREAK+1
        ldx     #0
        lda     dlis_lo,x
        sta     VDSLST
        lda     dlis_hi,x
        sta     VDSLST+1
        lda     #$C0
        sta     NMIEN
loop:   lda     count
        and     #3
        asl     a
        tax
        jsr     command
        lda     count
        and     #1
        tax
        jsr     verb
        ldx     #3
        jsr     keyed
        jsr     beep
        inc     count
        jmp     loop

; cc65's conio: the string's address in A and X.
print:  sta     vector
        stx     vector+1
        ldy     #0
@next:  lda     (vector),y
        beq     @done
        sta     WSYNC
        iny
        bne     @next
@done:  rts

; CIO with the channel in X.
putline:
        lda     #<ready
        sta     ICBAL,x
        lda     #>ready
        sta     ICBAH,x
        lda     #<(ready_end-ready)
        sta     ICBLL,x
        lda     #0
        sta     ICBLH,x
        lda     #$09
        sta     ICCOM,x
        jmp     CIOV

; A table of words read through a zero page vector.
command:
        lda     commands,x
        sta     vector
        lda     commands+1,x
        sta     vector+1
        jmp     (vector)

; RTS dispatch with the high byte of the block of JMPs.
verb:   lda     #>(verbs-1)
        pha
        lda     verb_lo,x
        pha
        rts

; Records of a key and the address of its routine.
keyed:  lda     keys+1,x
        sta     vector
        lda     keys+2,x
        sta     vector+1
        jmp     (vector)

; A routine that branches over a BRK service call.
beep:   lda     count
        beq     @quiet
        brk
        .byte   $07
        lda     #$0E
        sta     COLPF2
@quiet: rts

cmd_0:  lda     #$02
        sta     COLPF2
        rts
cmd_1:  lda     #$04
        sta     COLPF2
        rts
cmd_2:  lda     #$06
        sta     COLPF2
        rts
cmd_3:  lda     #$08
        sta     COLPF2
        rts

verbs:  jmp     verb_go
        jmp     verb_stop
verb_go:
        inc     count
        rts
verb_stop:
        dec     count
        rts

key_a:  lda     #$22
        sta     COLPF2
        rts
key_b:  lda     #$24
        sta     COLPF2
        rts

dli_0:  pha
        lda     #$46
        sta     WSYNC
        sta     COLPF2
        pla
        rti
dli_1:  pha
        lda     #$86
        sta     WSYNC
        sta     COLPF2
        pla
        rti

service:
        pla
        rti

        .segment "RODATA"
hello:  .byte   "Hello from cc65", $0D, $9B, 0
ready:  .byte   "READY", $9B
ready_end:
commands:
        .word   cmd_0, cmd_1, cmd_2, cmd_3
verb_lo:
        .byte   <(verbs-1), <(verbs+2)
keys:   .byte   'A'
        .word   key_a
        .byte   'B'
        .word   key_b
dlis_lo:
        .byte   <dli_0, <dli_1
dlis_hi:
        .byte   >dli_0, >dli_1
dlist:  .byte   $70, $70, $70, $42
        .word   screen
        .byte   $02, $02, $82, $02, $41
        .word   dlist
screen: .byte   $28, $25, $2C, $2C, $2F, $00, $37, $2F, $32, $2C, $24
        .res    29, 0
order:  .byte   $5A, $5B, $58, $59, $5E, $5F, $5C, $5D, $52, $53, $50, $51, $56, $57, $54, $55, 0

        .segment "CODE"
; A routine after a string, which nothing calls.
        rts
banner: .byte   "FORMS", $9B
spare:  lda     #$00
        sta     COLPF2
        rts
