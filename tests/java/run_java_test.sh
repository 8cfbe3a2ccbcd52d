#!/bin/sh
# Runs a Java test under the JVM's JNI checks. It fails when the test fails, and also when the JVM reports a JNI
# fault, which the JVM only prints ("WARNING in native method: ...", "FATAL ERROR in native method: ...") and
# does not count as a failure itself.
# Usage: run_java_test.sh [--fresh DIR] [--expect TEXT] [--sanitizer-runtime LIB] -- COMMAND...
#   --fresh DIR                 empties DIR first, so that the game starts without saved settings
#   --expect TEXT               the output must hold TEXT
#   --sanitizer-runtime LIB     the library was built with AddressSanitizer: LIB, its runtime, is loaded first
set -u
expect=""
runtime=""
while [ $# -gt 0 ]; do
  case "$1" in
    --fresh) rm -rf "$2" && mkdir -p "$2" || exit 1; shift 2 ;;
    --expect) expect=$2; shift 2 ;;
    --sanitizer-runtime) runtime=$2; shift 2 ;;
    --) shift; break ;;
    *) echo "run_java_test.sh: unknown option $1" >&2; exit 2 ;;
  esac
done

if [ -n "$runtime" ]; then
  # The JVM is not built with the sanitizer, so its runtime has to come in ahead of everything. The JVM catches
  # SIGSEGV for its own purposes, and what it holds at exit is not ours to call leaked.
  options="${ASAN_OPTIONS:+$ASAN_OPTIONS:}verify_asan_link_order=0:handle_segv=0:allow_user_segv_handler=1"
  set -- "LD_PRELOAD=$runtime${LD_PRELOAD:+:$LD_PRELOAD}" "ASAN_OPTIONS=$options:detect_leaks=0" "$@"
fi

out=$(mktemp) || exit 1
trap 'rm -f "$out"' EXIT
# No display and no sound card: the game draws off screen, and a message box cannot open and wait for a click.
env -u DISPLAY -u WAYLAND_DISPLAY SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy "$@" >"$out" 2>&1
code=$?
cat "$out"

if grep -q -e WARNING -e FATAL "$out"; then
  echo "run_java_test.sh: the JVM reported a JNI fault (see above)"
  exit 1
fi
if [ -n "$expect" ] && ! grep -qF -- "$expect" "$out"; then
  echo "run_java_test.sh: the output lacks '$expect'"
  exit 1
fi
exit $code
