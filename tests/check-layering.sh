#!/usr/bin/env bash
# Fails when application code includes a system library directly instead of going through
# platform/, or when a lower platform layer includes a higher one.
set -u
root=${1:-.}
cd "$root" || exit 2
status=0

libs='cairo|freetype|ft2build|hb\.h|hb-|harfbuzz|fontconfig|png\.h|libheif|plist/|curl/|openssl/|EGL/|GLES|X11/|nlohmann/|libav|libswscale'
if [ -d main ]; then
  hits=$(grep -rnE "^\s*#\s*include\s*[<\"]($libs)" main 2>/dev/null)
  if [ -n "$hits" ]; then
    echo "main/ includes a system library directly; go through platform/:"
    echo "$hits"
    status=1
  fi
fi

# Each layer may include only itself and the layers listed after it.
declare -A allowed=(
  [base]="base"
  [gfx]="gfx base"
  [media]="media gfx base"
  [text]="text gfx base"
  [layers]="layers text gfx base"
  [gpu]="gpu gfx base"
  [desk]="desk layers text gfx base"
  [views]="views desk layers text gfx base"
  [desktop]="desktop views desk gpu layers text gfx base"
)
for layer in "${!allowed[@]}"; do
  [ -d "platform/$layer" ] || continue
  while IFS= read -r line; do
    inc=$(sed -nE 's/.*#\s*include\s*"platform\/([a-z]+)\/.*/\1/p' <<<"$line")
    [ -n "$inc" ] || continue
    if ! grep -qw "$inc" <<<"${allowed[$layer]}"; then
      echo "platform/$layer may not include platform/$inc: $line"
      status=1
    fi
  done < <(grep -rnE '#\s*include\s*"platform/' "platform/$layer" 2>/dev/null)
done

# FFmpeg lives in platform/media alone.
hits=$(grep -rnE '^\s*#\s*include\s*[<"](libav|libswscale)' platform main tests tools app bench \
         2>/dev/null | grep -v '^platform/media/')
if [ -n "$hits" ]; then
  echo "only platform/media may include FFmpeg:"
  echo "$hits"
  status=1
fi

# The application never reaches into the simulated desktop's internals.
if [ -d main ]; then
  hits=$(grep -rnE '#\s*include\s*"platform/desktop/' main 2>/dev/null)
  if [ -n "$hits" ]; then
    echo "main/ may not include the simulated desktop:"
    echo "$hits"
    status=1
  fi
fi
[ $status -eq 0 ] && echo "layering: ok"
exit $status
