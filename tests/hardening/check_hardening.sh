#!/usr/bin/env bash
# Reads a built program and fails when a hardening property of cmake/Hardening.cmake is missing.
# Linux (ELF): position-independent, relocations read-only and bound at start, no executable stack,
# stack protector, control-flow protection instrumentation. Windows (PE): ASLR with high entropy and
# a relocation table, DEP, stack protector, and imports of KnownDLLs only.
# Usage: check_hardening.sh PROGRAM
set -euo pipefail

program=$1
failures=0
fail() {
    echo "check_hardening.sh: $program: $*" >&2
    failures=$((failures + 1))
}

if [ "$(head -c 4 "$program" | od -An -tx1 | tr -d ' ')" = 7f454c46 ]; then
    header=$(readelf -hW "$program")
    dynamic=$(readelf -dW "$program")
    segments=$(readelf -lW "$program")
    symbols=$(readelf --dyn-syms -W "$program")
    grep -q 'Type: *DYN' <<<"$header" && grep -q 'FLAGS_1.*PIE' <<<"$dynamic" || fail "not a position-independent executable"
    grep -q GNU_RELRO <<<"$segments" || fail "no RELRO segment"
    grep -Eq '\(FLAGS\).*BIND_NOW|FLAGS_1.*NOW' <<<"$dynamic" || fail "relocations not bound at start (no BIND_NOW)"
    stack=$(grep GNU_STACK <<<"$segments" || true)
    [ -n "$stack" ] || fail "no GNU_STACK segment: the stack would be executable"
    grep -q 'RWE' <<<"$stack" && fail "executable stack"
    grep -q '__stack_chk_fail' <<<"$symbols" || fail "no stack protector (__stack_chk_fail)"
    # The system's start files carry no CET property, so the note cannot show it; the
    # instrumentation can: every function begins with ENDBR64.
    entry=$(objdump -d --no-show-raw-insn --disassemble=main "$program" | awk '/<main>:/ { getline; print $2; exit }')
    [ "$entry" = endbr64 ] || fail "no control-flow protection (main does not begin with endbr64)"
elif [ "$(head -c 2 "$program")" = MZ ]; then
    headers=$(x86_64-w64-mingw32-objdump -p "$program")
    for flag in HIGH_ENTROPY_VA DYNAMIC_BASE NX_COMPAT; do
        grep -q "^[[:space:]]*$flag\$" <<<"$headers" || fail "DllCharacteristics lacks $flag"
    done
    x86_64-w64-mingw32-objdump -h "$program" | grep -q ' \.reloc ' || fail "no relocation table: ASLR cannot move it"
    # MinGW's stack protector (libssp, linked statically) brings its own message.
    grep -aq 'stack smashing detected' "$program" || fail "no stack protector (libssp)"
    # DLLs that Windows takes from its system folder whatever stands beside the program.
    known='^(KERNEL32|msvcrt|ADVAPI32|USER32|GDI32|ole32|SHELL32)\.dll$'
    while read -r dll; do
        grep -Eqi "$known" <<<"$dll" || fail "imports $dll at start, which is not a KnownDLL"
    done < <(awk '/DLL Name:/ { print $3 }' <<<"$headers")
else
    fail "neither an ELF nor a PE file"
fi

[ "$failures" -eq 0 ] && echo "check_hardening.sh: $program: hardened"
exit $((failures > 0))
