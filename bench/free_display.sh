# Sourced by the bench scripts. start_free_display NAME: starts Xvfb on a display no server holds (neither its
# socket nor its lock file is there), the first of :90-:99, and exports DISPLAY. Sets xvfb to the server's
# process for the caller's clean-up and writes the server's log into $work; exits with status 2 (NAME in the
# message) when no display is free.
start_free_display() {
    display=""
    for n in 90 91 92 93 94 95 96 97 98 99; do
        if [ ! -e "/tmp/.X11-unix/X$n" ] && [ ! -e "/tmp/.X$n-lock" ]; then
            Xvfb ":$n" -screen 0 1280x800x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
            xvfb=$!
            sleep 1
            if kill -0 "$xvfb" 2>/dev/null && [ -e "/tmp/.X11-unix/X$n" ]; then
                display=":$n"
                break
            fi
            xvfb=""
        fi
    done
    [ -n "$display" ] || { echo "$1: no free display among :90-:99" >&2; exit 2; }
    export DISPLAY="$display"
}
