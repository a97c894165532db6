; Idioms of hand-written Atari programs: data that follows a JSR, read by the
; routine through its own return address, and BIT skips that hide an
; instruction from the way through.
        .export start

ICCOM   = $0342
ICBAL   = $0344
ICBAH   = $0345
ICBLL   = $0348
ICBLH   = $0349
CIOV    = $E456
COLOR2  = $02C6
ptr     = $CB
col     = $CD
row     = $CE

        .segment "CODE"
start:  jsr     print
        .byte   "TOLVANE READS INLINE TEXT", $9B, 0
        jsr     print
        .byte   "SCORE 000000", 0
        jsr     place
        .byte   12, 4
        jsr     print
        .byte   "PRESS START", $9B, 0
        jsr     shout
        .byte   "GAME OVE", 'R' | $80
        jsr     place
        .byte   2, 20
        lda     #1
        jsr     alert
        jsr     calm
wait:   jmp     wait

; Prints the zero-terminated text after the JSR, one character at a time,
; and returns past its terminator.
print:  pla
        sta     ptr
        pla
        sta     ptr+1
        ldy     #1
@next:  lda     (ptr),y
        beq     @done
        jsr     putch
        iny
        bne     @next
@done:  tya
        clc
        adc     ptr
        sta     ptr
        bcc     @back
        inc     ptr+1
@back:  lda     ptr+1
        pha
        lda     ptr
        pha
        rts

; Reads the two bytes after the JSR through the stack and steps the return
; address over them.
place:  tsx
        lda     $0101,x
        sta     ptr
        lda     $0102,x
        sta     ptr+1
        ldy     #1
        lda     (ptr),y
        sta     col
        iny
        lda     (ptr),y
        sta     row
        lda     $0101,x
        clc
        adc     #2
        sta     $0101,x
        bcc     @same
        inc     $0102,x
@same:  rts

; Text whose last character has bit 7 set.
shout:  pla
        sta     ptr
        pla
        sta     ptr+1
        ldy     #0
@next:  iny
        lda     (ptr),y
        php
        and     #$7F
        jsr     putch
        plp
        bpl     @next
        tya
        clc
        adc     ptr
        tax
        lda     ptr+1
        adc     #0
        pha
        txa
        pha
        rts

; One character through CIO's put-characters call with a length of zero,
; which puts the accumulator.
putch:  ldx     #$00
        pha
        lda     #$0B
        sta     ICCOM
        lda     #$00
        sta     ICBLL
        sta     ICBLH
        pla
        jmp     CIOV

; Two entries that share a tail: the BIT hides calm's load from alert's way.
alert:  lda     #$34
        .byte   $2C             ; BIT abs, run as code
calm:   lda     #$94
        sta     COLOR2
        lda     col
        .byte   $24             ; BIT zp, run as code
shade:  asl
        sta     row
        rts
