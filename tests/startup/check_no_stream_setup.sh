#!/usr/bin/env bash
# Fails when the built Linux program sets up the C++ standard streams: their static set-up
# (std::ios_base::Init, the eight streams and their locales) runs at every start, before the first
# line of main, and touches about 300 KiB of libstdc++ that the program otherwise never needs. Its
# diagnostics go through stdio instead.
# Usage: check_no_stream_setup.sh PROGRAM
set -euo pipefail

program=$1
symbols=$(readelf --dyn-syms -W "$program")
if grep -q '_ZNSt8ios_base4InitC1Ev' <<<"$symbols"; then
    echo "check_no_stream_setup.sh: $program sets up the C++ streams at start (std::ios_base::Init)" >&2
    exit 1
fi
echo "check_no_stream_setup.sh: $program: no C++ stream set-up at start"
