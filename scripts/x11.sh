# Sourced by the scripts that show a window on a virtual X screen (screenshots, benchmarks).

# Starts Xvfb on a display number nobody uses (Xvfb picks it and writes it to the given
# descriptor), exports DISPLAY and sets xvfb_pid for the caller's clean-up.
# Usage: start_xvfb WORK-DIR WIDTHxHEIGHTxDEPTH
start_xvfb() {
    local work=$1 screen=$2
    exec 3>"$work/display"
    Xvfb -displayfd 3 -screen 0 "$screen" -nolisten tcp >"$work/xvfb.log" 2>&1 &
    xvfb_pid=$!
    for _ in $(seq 50); do
        [ -s "$work/display" ] && break
        sleep 0.1
    done
    exec 3>&-
    export DISPLAY=":$(cat "$work/display")"
}

# Prints the id of the program's main window once it is shown, waiting up to TENTHS tenths of a
# second; prints nothing if it does not appear.
# Usage: wait_for_main_window TENTHS
wait_for_main_window() {
    local window=
    for _ in $(seq "$1"); do
        window=$(xwininfo -root -tree 2>/dev/null | awk '/"Генератор паролей"/ { print $1; exit }')
        [ -n "$window" ] && break
        sleep 0.1
    done
    echo "$window"
}
