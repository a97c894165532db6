# bash completion for Tolvane: the switches, with their aliases, and file names.
# Installed as share/bash-completion/completions/Tolvane; to try it by hand:
#   source completion/Tolvane.bash

_Tolvane_switches() {
    local lead=$1 name
    local names=(
        help '?' xa xasm d dis silent s gaps split
        allow_zpage_lo azl allow_zpage_hi azh allow_osvars aov
        allow_chips ac allow_mathrom amr allow_osrom aos
        disallow_zpage_lo dzl disallow_zpage_hi dzh disallow_osvars dov
        disallow_chips dc disallow_mathrom dmr disallow_osrom dos
        disallow_all dall dumps compare fingerprint batch json lint jobs
        trace info infoout extract html checksums alldiffs 0 labels labelsout strict
    )
    for name in "${names[@]}"; do
        [[ $lead$name == "$cur"* ]] && COMPREPLY+=("$lead$name")
    done
}

_Tolvane_files() {
    compopt -o filenames 2>/dev/null
    mapfile -t COMPREPLY < <(compgen -f -- "$cur")
}

_Tolvane_directories() {
    compopt -o filenames 2>/dev/null
    mapfile -t COMPREPLY < <(compgen -d -- "$cur")
}

_Tolvane() {
    local cur=${COMP_WORDS[COMP_CWORD]}
    local prev=
    ((COMP_CWORD > 0)) && prev=${COMP_WORDS[COMP_CWORD - 1]}
    COMPREPLY=()

    # -compare takes the next two words as its files, as they stand.
    local before=
    ((COMP_CWORD > 1)) && before=${COMP_WORDS[COMP_CWORD - 2]}
    case $prev/$before in
        -compare/* | /compare/* | */-compare | */\/compare)
            _Tolvane_files
            return 0
            ;;
    esac

    # The values of -gaps and -jobs are numbers: there is nothing to offer.
    # -info, -infoout, -html, -labels and -labelsout take a file name, whatever it begins with, and
    # -extract a directory.
    case $prev in
        -gaps | /gaps | -jobs | /jobs) return 0 ;;
        -info | /info | -infoout | /infoout | -html | /html | -labels | /labels | -labelsout | /labelsout)
            _Tolvane_files; return 0 ;;
        -extract | /extract) _Tolvane_directories; return 0 ;;
    esac

    # After "--" every word is a file name.
    local i
    for ((i = 1; i < COMP_CWORD; i++)); do
        [[ ${COMP_WORDS[i]} == -- ]] && { _Tolvane_files; return 0; }
    done

    case $cur in
        -*)
            _Tolvane_switches -
            ;;
        /*)
            # "/" starts a switch as "-" does, and an absolute path too.
            _Tolvane_switches /
            local files
            mapfile -t files < <(compgen -f -- "$cur")
            ((${#files[@]})) && compopt -o filenames 2>/dev/null
            COMPREPLY+=("${files[@]}")
            ;;
        *)
            _Tolvane_files
            ;;
    esac
    return 0
}

complete -F _Tolvane Tolvane
