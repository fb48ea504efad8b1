#!/usr/bin/env bash
# Compiles the stand-in activity and the driver with javac into the build tree and runs one JVM check of the
# JNI bridge. Exits 77 (skipped) when there is no JDK or no library.
# Usage: run_jvm_test.sh SOURCE_DIR WORK_DIR LIBRARY MODE VARIANT [ASAN_RUNTIME]
set -euo pipefail
src=$1 work=$2 library=$3 mode=$4 variant=$5 asan=${6:-}

javac=${JAVAC:-$(command -v javac || true)}
java=${JAVA:-$(command -v java || true)}
if [ -z "$javac" ] || [ -z "$java" ]; then
  echo "no JDK (javac and java): JVM bridge test skipped"
  exit 77
fi
if [ -z "$library" ] || [ ! -f "$library" ]; then
  echo "no JNI library ($library): JVM bridge test skipped"
  exit 77
fi

case $variant in
  full) activity_src=$src/com/quornlab/zandrik/TopActivity.java ;;
  missing) activity_src=$src/missing/com/quornlab/zandrik/TopActivity.java ;;
  *) echo "unknown variant $variant" >&2; exit 2 ;;
esac

mkdir -p "$work/driver" "$work/$variant"
"$javac" -nowarn -d "$work/driver" "$src/BridgeTest.java"
"$javac" -nowarn -d "$work/$variant" "$activity_src"

env_args=()
if [ -n "$asan" ]; then
  # A sanitized library needs its runtime first in the process. The JVM uses SIGSEGV itself and keeps memory
  # to the end, so leave both to it.
  env_args=(LD_PRELOAD="$asan" ASAN_OPTIONS=detect_leaks=0:handle_segv=0:allow_user_segv_handler=1:abort_on_error=1)
fi
exec env "${env_args[@]}" "$java" -Xss4m -Djava.library.path="$(dirname "$library")" -cp "$work/driver" \
  BridgeTest "$work/$variant" "$library" "$mode"
