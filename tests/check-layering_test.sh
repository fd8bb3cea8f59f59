#!/usr/bin/env bash
# check-layering.sh against small source trees in a temporary folder: a tree that keeps every
# rule passes; the same tree with any one offence added fails and names it. Then the project
# itself passes.
# Usage: check-layering_test.sh [source root]
set -u
here=$(cd "$(dirname "$0")" && pwd)
project=${1:-$here/..}
check=$here/check-layering.sh
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0

put() {  # put TREE FILE TEXT: writes TEXT (with \n escapes) to TREE/FILE
  mkdir -p "$1/${2%/*}"
  printf '%b\n' "$3" >"$1/$2"
}

# One file per layer and subsystem, each using only what it may: libraries in their own layer,
# private headers inside their layer, lower layers and earlier subsystems, and method calls that
# share a name with system calls.
clean_tree() {
  local t=$1
  rm -rf "$t"
  put "$t" platform/base/Json.h '#include <nlohmann/json.hpp>'
  put "$t" platform/base/Json.cpp '#include "platform/base/Json.h"\n#include <curl/curl.h>\n#include <plist/plist.h>'
  put "$t" platform/base/Files.h '#include <filesystem>\n#include <unistd.h>\n#include <sys/stat.h>'
  put "$t" platform/base/Process.cpp '#include <spawn.h>\n#include "platform/base/Files.h"'
  put "$t" platform/gfx/CairoSupport.h '#include <cairo.h>\n#include "platform/base/Files.h"'
  put "$t" platform/gfx/Image.h '#include "platform/base/Files.h"'
  put "$t" platform/gfx/Image.cpp '#include "platform/gfx/CairoSupport.h"\n#include <png.h>\n#include <libheif/heif.h>'
  put "$t" platform/text/FontFace.h '#include <ft2build.h>\n#include <hb.h>'
  put "$t" platform/text/Shaper.h '#include "platform/text/FontFace.h"'
  put "$t" platform/text/Font.cpp '#include "platform/text/Shaper.h"\n#include <fontconfig/fontconfig.h>\n#include "platform/gfx/Image.h"'
  put "$t" platform/layers/Layer.h '#include "platform/gfx/Image.h"'
  put "$t" platform/gpu/GlSupport.h '#include <GLES3/gl3.h>\n#include <EGL/egl.h>'
  put "$t" platform/desk/Screen.h '#include "platform/layers/Layer.h"'
  put "$t" platform/desktop/Desktop.h '#include "platform/desk/Screen.h"'
  put "$t" platform/desktop/Presenter.cpp '#include <X11/Xlib.h>\n#include "platform/desktop/Desktop.h"'
  put "$t" main/infra/Log.h '#include <string_view>\nstruct Log { static void write(std::string_view); };'
  put "$t" main/infra/Diag.cpp '#include <signal.h>\n#include <unistd.h>\nvoid h(int s) { ::write(2, "x", 1); ::signal(s, SIG_DFL); }'
  put "$t" main/model/Model.h '#include "main/infra/Log.h"\n#include "platform/gfx/Image.h"\n#include <vector>'
  put "$t" main/model/Model.cpp '#include "main/model/Model.h"\nvoid f(Store& s) { Log::write("x"); s.write("k"); s.open(); file->close(); }\n// fork() is what platform/base does for us'
  put "$t" main/render/View.cpp '#include "main/model/Model.h"\n#include "main/infra/Log.h"\n#include "platform/layers/Layer.h"'
  put "$t" main/app/Shell.cpp '#include "main/render/View.h"\n#include "platform/desk/Screen.h"'
}

clean=$work/clean
clean_tree "$clean"
if out=$(bash "$check" "$clean" 2>&1); then
  echo "ok: a tree that keeps every rule passes"
else
  echo "FAIL: a tree that keeps every rule was refused:"
  echo "$out"
  failures=$((failures + 1))
fi

# file | text added to the clean tree | what the refusal must say
cases=(
  'main/model/Bad.cpp|#include "platform/gfx/CairoSupport.h"|platform/gfx/CairoSupport.h is private to platform/gfx'
  'main/infra/Bad.cpp|#include <spawn.h>|main/ includes <spawn.h>'
  'platform/layers/Bad.cpp|#include <cairo.h>|<cairo.h> belongs to platform/gfx, not platform/layers'
  'main/model/Bad.cpp|#include <cairo.h>|main/ includes <cairo.h>; go through platform/gfx'
  'main/model/Bad.cpp|#include <nlohmann/json.hpp>|go through platform/base'
  'main/model/Bad.cpp|#include "platform/base/Json.h"|platform/base/Json.h is private to platform/base'
  'main/render/Bad.cpp|#include "platform/text/Shaper.h"|platform/text/Shaper.h is private to platform/text'
  'platform/desktop/Bad.cpp|#include "platform/gpu/GlSupport.h"|platform/gpu/GlSupport.h is private to platform/gpu'
  'platform/text/Bad.cpp|#include <X11/Xlib.h>|<X11/Xlib.h> belongs to platform/desktop'
  'platform/desktop/Bad.cpp|#include <EGL/egl.h>|<EGL/egl.h> belongs to platform/gpu'
  'platform/gfx/Bad.cpp|#include <ft2build.h>|<ft2build.h> belongs to platform/text'
  'platform/gfx/Bad.cpp|#include <curl/curl.h>|<curl/curl.h> belongs to platform/base'
  'platform/base/Bad.cpp|#include <zlib.h>|<zlib.h> is no known library'
  'platform/gfx/Bad.cpp|#include "platform/layers/Layer.h"|platform/gfx may not include platform/layers'
  'platform/base/Bad.cpp|#include "main/infra/Log.h"|platform/ may not include the application'
  'main/model/Bad.cpp|#include "platform/desktop/Desktop.h"|main/ may not include the simulated desktop'
  'main/infra/Bad.cpp|#include "main/model/Model.h"|main/infra may not include main/model'
  'main/render/Bad.cpp|#include "main/app/Shell.h"|main/render may not include main/app'
  'main/extras/Bad.cpp|#include "main/infra/Log.h"|main/extras is not in the subsystem order'
  'main/model/Bad.cpp|#include <unistd.h>|main/ includes <unistd.h>'
  'main/model/Bad.cpp|#include <sys/wait.h>|main/ includes <sys/wait.h>'
  'main/model/Bad.cpp|int f() { return fork(); }|main/ calls the system directly'
  'main/model/Bad.cpp|void f() { posix_spawn(0, 0, 0, 0, 0, 0); }|main/ calls the system directly'
  'main/model/Bad.cpp|void f() { ::kill(1, 9); }|main/ calls the system directly'
  'main/model/Bad.cpp|int f() { return std::system("ls"); }|main/ calls the system directly'
  'main/model/Bad.cpp|int f() { return ::open("x", 0); }|main/ calls the system directly'
  'main/model/Bad.cpp|void f(long t, tm* p) { localtime_r(&t, p); }|main/ calls the system directly'
  'main/model/Bad.cpp|void f() { tzset(); }|main/ calls the system directly'
  'main/model/Bad.cpp|auto self = "/proc/self/exe";|main/ calls the system directly'
  'main/model/Bad.cpp|auto zone = getenv("TZ");|main/ calls the system directly'
)
# Each case in its own copy of the clean tree, all at once.
for i in "${!cases[@]}"; do
  IFS='|' read -r file text _ <<<"${cases[$i]}"
  (
    cp -r "$clean" "$work/case$i"
    put "$work/case$i" "$file" "$text"
    bash "$check" "$work/case$i" >"$work/out$i" 2>&1
    echo $? >"$work/rc$i"
  ) &
done
wait
for i in "${!cases[@]}"; do
  IFS='|' read -r file text expected <<<"${cases[$i]}"
  out=$(<"$work/out$i")
  if [ "$(<"$work/rc$i")" = 0 ]; then
    echo "FAIL: $file with '$text' passed"
    failures=$((failures + 1))
  elif [[ $out != *"$expected"* ]]; then
    echo "FAIL: $file with '$text' was refused without saying '$expected':"
    echo "$out"
    failures=$((failures + 1))
  else
    echo "ok: $file with '$text' is refused: $expected"
  fi
done

if out=$(bash "$check" "$project" 2>&1); then
  echo "ok: the project passes"
else
  echo "FAIL: the project breaks the layering:"
  echo "$out"
  failures=$((failures + 1))
fi

[ $failures -eq 0 ] || { echo "$failures case(s) failed"; exit 1; }
