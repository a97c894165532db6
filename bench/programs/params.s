; Parameters that hand-written Atari programs pass after a JSR or on the
; stack: a length byte before its text, the word of a far call, flag bytes
; that a routine steps over on the stack, and arguments pushed before a call
; that the routine pulls from under its return address.
        .export start

COLOR2  = $02C6
COLOR4  = $02C8
ptr     = $CB
count   = $CD
vector  = $CE
keep    = $D0

        .segment "CODE"
start:  jsr     printp
        .byte   13, "LENGTH FIRST "
        jsr     printp
        .byte   4, "ONCE"
        jsr     farcall
        .word   paint
        jsr     skip1
        .byte   $FF
        jsr     skip1
        .byte   $00
        lda     #3
        pha
        lda     #4
        pha
        jsr     add2
        sta     COLOR4
wait:   jmp     wait

; Prints the text after the JSR, as long as its first byte says, and
; returns past it.
printp: pla
        sta     ptr
        pla
        sta     ptr+1
        ldy     #1
        lda     (ptr),y
        sta     count
@next:  iny
        lda     (ptr),y
        jsr     putch
        dec     count
        bne     @next
        tya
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

; Calls the routine whose address follows the JSR, and returns past it.
farcall: pla
        sta     ptr
        pla
        sta     ptr+1
        ldy     #1
        lda     (ptr),y
        sta     vector
        iny
        lda     (ptr),y
        sta     vector+1
        tya
        clc
        adc     ptr
        tax
        lda     ptr+1
        adc     #0
        pha
        txa
        pha
        jmp     (vector)

; Skips the flag byte after the JSR.
skip1:  tsx
        inc     $0101,x
        bne     @done
        inc     $0102,x
@done:  rts

; Adds the two bytes pushed before the call.
add2:   pla
        sta     keep
        pla
        sta     keep+1
        pla
        sta     count
        pla
        clc
        adc     count
        tax
        lda     keep+1
        pha
        lda     keep
        pha
        txa
        rts

paint:  lda     #$94
        sta     COLOR2
        rts

putch:  sta     COLOR4
        rts
