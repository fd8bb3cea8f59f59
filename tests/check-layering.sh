#!/usr/bin/env bash
# The layering rules, as allow-lists. Fails (exit 1, one line per offence) when
# - a system library's headers are included outside the one platform layer that wraps it;
# - a layer's private headers (those that include its library, and *Support.h) are included
#   outside that layer;
# - a platform layer includes a layer above it, or main/ includes the simulated desktop;
# - a main/ subsystem includes one that comes after it in the order below;
# - main/ includes anything but the C++ standard library, platform/ and main/ headers, or calls
#   the operating system's process, file or time-zone functions directly.
# Usage: check-layering.sh [source root]
set -u
root=${1:-.}
cd "$root" || exit 2

# The application's subsystems, lowest first: each may include itself and those before it.
# Folders that do not exist yet are fine. The stage window hosts the decoration and the banner,
# which come before it; the pet's brain and toys stand on the stage's sprites and come after it,
# so the stage reaches them through interfaces of its own that the application fills in. The
# notch card places its windows as the menu bar's do; the theme editor is drawn with the kit; the
# panel's tabs and previews and the settings views are hosted by the application window's pages;
# the popover's shell (the control panel's main page) opens the application window and shows the
# welcome flow, so it comes after them.
main_order=(infra model sensing render decor banner stage pet menubar notch kit themes panel
            settings window popover dev app)

# Each platform layer may include itself and the layers listed with it.
declare -A layer_uses=(
  [base]="base"
  [gfx]="gfx base"
  [media]="media gfx base"
  [text]="text gfx base"
  [layers]="layers text gfx base"
  [gpu]="gpu gfx base"
  [desk]="desk layers text gfx base"
  [views]="views desk layers text gfx base"
  [desktop]="desktop views desk gpu layers text gfx base"
  [mpris]="mpris base"
)

# The system libraries and the one layer that may include each (extended regexes on the name
# between the angle brackets).
declare -A library_layer=(
  ['cairo(-[a-z]+)?\.h|cairo/.*']=gfx
  ['png\.h|pngconf\.h']=gfx
  ['libheif/.*']=gfx
  ['jpeglib\.h|jconfig\.h|jmorecfg\.h|jerror\.h']=gfx
  ['tiffio\.h|tiff\.h|tiffconf\.h|tiffvers\.h']=gfx
  ['webp/.*']=gfx
  ['gif_lib\.h']=gfx
  ['stb_image\.h|stb_image_write\.h']=gfx
  ['ft2build\.h|freetype/.*']=text
  ['hb\.h|hb-.*\.h|harfbuzz/.*']=text
  ['fontconfig/.*']=text
  ['unicode/.*']=views
  ['librsvg/.*']=desk
  ['alsa/.*']=desk
  ['libav(format|codec|util|device|filter)/.*|libsw(scale|resample)/.*']=media
  ['EGL/.*|KHR/.*|GLES[0-9]*/.*']=gpu
  ['X11/.*']=desktop
  ['plist/.*']=base
  ['curl/.*']=base
  ['openssl/.*']=base
  ['nlohmann/.*']=base
  ['systemd/.*']=mpris
)

cxx_headers='algorithm|any|array|atomic|barrier|bit|bitset|cassert|cctype|cerrno|cfenv|cfloat|charconv|chrono|cinttypes|climits|clocale|cmath|codecvt|compare|complex|concepts|condition_variable|coroutine|csetjmp|csignal|cstdarg|cstddef|cstdint|cstdio|cstdlib|cstring|ctime|cuchar|cwchar|cwctype|deque|exception|execution|expected|filesystem|format|forward_list|fstream|functional|future|initializer_list|iomanip|ios|iosfwd|iostream|istream|iterator|latch|limits|list|locale|map|memory|memory_resource|mutex|new|numbers|numeric|optional|ostream|queue|random|ranges|ratio|regex|scoped_allocator|semaphore|set|shared_mutex|source_location|span|sstream|stack|stdexcept|stop_token|streambuf|string|string_view|syncstream|system_error|thread|tuple|type_traits|typeindex|typeinfo|unordered_map|unordered_set|utility|valarray|variant|vector|version'
# C and POSIX system headers: platform/ only.
posix_headers='aio|assert|complex|ctype|dirent|dlfcn|elf|endian|err|errno|execinfo|fcntl|fenv|float|fnmatch|ftw|getopt|glob|grp|iconv|inttypes|langinfo|libgen|limits|link|locale|malloc|math|mntent|netdb|paths|poll|pthread|pwd|regex|sched|search|semaphore|setjmp|signal|spawn|stdarg|stdbool|stddef|stdint|stdio|stdlib|string|strings|syslog|termios|time|uchar|ucontext|unistd|utime|utmp|wchar|wctype|wordexp'
posix_dirs='sys|arpa|net|netinet|linux|bits'

# Calls main/ must leave to platform/: processes, raw files and the time zone. Names that are
# also common method names count only when called as ::name( or std::name(.
forbidden_calls='posix_spawnp?|fork|vfork|exec[lv]p?e?|waitpid|wait[34]|popen|sigaction|openat|creat|unlink|rmdir|mkdir|symlink|readlink|lstat|fopen|opendir|chdir|setenv|unsetenv|putenv|tzset|localtime(_r)?|mktime|timegm'
qualified_calls='system|kill|signal|open|close|read|write|rename|stat'
forbidden_paths='"/proc/|"/etc/|"/dev/|getenv\s*\(\s*"TZ"'
# The crash handlers write the run log from inside a signal handler, where nothing above the
# operating system may run: the one file of main/ that speaks POSIX.
posix_exceptions='main/infra/Diag.cpp'

status=0
offence() {
  echo "$1"
  status=1
}

# "file:line:#include <name>" for every angle-bracket include under the given folders.
system_includes() {
  grep -rnE '^\s*#\s*include\s*<[^>]+>' "$@" 2>/dev/null |
    sed -E 's/^([^:]+:[0-9]+):\s*#\s*include\s*<([^>]+)>.*/\1 \2/'
}
# "file:line name" for every quoted include of the project under the given folders.
project_includes() {
  grep -rnE '^\s*#\s*include\s*"(platform|main)/[^"]+"' "$@" 2>/dev/null |
    sed -E 's/^([^:]+:[0-9]+):\s*#\s*include\s*"([^"]+)".*/\1 \2/'
}

owner=''
library_of() {  # sets `owner` to the layer that owns system header $1, or to nothing
  local pattern
  owner=''
  for pattern in "${!library_layer[@]}"; do
    if [[ $1 =~ ^($pattern)$ ]]; then
      owner=${library_layer[$pattern]}
      return
    fi
  done
}

is_system_header() {
  [[ $1 =~ ^($cxx_headers)$ || $1 =~ ^($posix_headers)\.h$ || $1 =~ ^($posix_dirs)/ ]]
}

# ---- private headers: those of a layer that include its library (directly or through another
# private header of the same layer), and every *Support.h ----
declare -A private=()
for dir in platform/*/; do
  [ -d "$dir" ] || continue
  for header in "$dir"*.h; do
    [ -f "$header" ] || continue
    case $header in *Support.h) private[$header]=1 ;; esac
  done
done
while read -r where name; do
  library_of "$name"
  [ -n "$owner" ] && private[${where%%:*}]=1
done < <(system_includes platform --include='*.h')
mapfile -t header_includes < <(project_includes platform --include='*.h')
changed=1
while [ $changed -eq 1 ]; do
  changed=0
  for line in "${header_includes[@]}"; do
    header=${line%%:*}
    name=${line##* }
    if [ -z "${private[$header]:-}" ] && [ -n "${private[$name]:-}" ] &&
       [ "${name%/*}" = "${header%/*}" ]; then  # the same layer's folder
      private[$header]=1
      changed=1
    fi
  done
done

# ---- system headers ----
while read -r where name; do
  file=${where%%:*}
  library_of "$name"
  case $file in
    platform/*)
      layer=${file#platform/}
      layer=${layer%%/*}
      if [ -n "$owner" ]; then
        [ "$owner" = "$layer" ] ||
          offence "$where: <$name> belongs to platform/$owner, not platform/$layer"
      elif ! is_system_header "$name"; then
        offence "$where: <$name> is no known library; give it a layer in check-layering.sh"
      fi
      ;;
    main/*)
      if [[ $name =~ ^($cxx_headers)$ ]]; then
        :
      elif [[ " $posix_exceptions " == *" $file "* ]] && is_system_header "$name"; then
        :
      elif [ -n "$owner" ]; then
        offence "$where: main/ includes <$name>; go through platform/$owner"
      else
        offence "$where: main/ includes <$name>; only the C++ standard library and platform/"
      fi
      ;;
  esac
done < <(system_includes platform main)

# ---- project headers ----
declare -A rank=()
for i in "${!main_order[@]}"; do rank[${main_order[$i]}]=$i; done
while read -r where name; do
  file=${where%%:*}
  rest=${file#*/}
  from=${file%%/*}/${rest%%/*}
  rest=${name#*/}
  to=${name%%/*}/${rest%%/*}
  if [ -n "${private[$name]:-}" ] && [ "$from" != "$to" ]; then
    offence "$where: $name is private to $to"
  fi
  case $from:$to in
    platform/*:platform/*)
      [[ " ${layer_uses[${from#platform/}]:-} " == *" ${to#platform/} "* ]] ||
        offence "$where: $from may not include $to"
      ;;
    platform/*:main/*)
      offence "$where: platform/ may not include the application ($name)"
      ;;
    main/*:platform/desktop)
      offence "$where: main/ may not include the simulated desktop ($name)"
      ;;
    main/*:main/*)
      from_rank=${rank[${from#main/}]:-}
      to_rank=${rank[${to#main/}]:-}
      if [ -z "$from_rank" ]; then
        offence "$where: $from is not in the subsystem order of check-layering.sh"
      elif [ -z "$to_rank" ] || [ "$to_rank" -gt "$from_rank" ]; then
        offence "$where: $from may not include $to (it comes later in the order)"
      fi
      ;;
  esac
done < <(project_includes platform main)

# ---- calls main/ leaves to platform/ (comments aside) ----
if [ -d main ]; then
  while IFS= read -r hit; do
    file=${hit%%:*}
    [[ " $posix_exceptions " == *" $file "* ]] && continue
    offence "$hit  <- main/ calls the system directly; go through platform/base"
  done < <(grep -rnE "(^|[^.>_A-Za-z0-9:])((::|std::)?($forbidden_calls)|(::|std::)($qualified_calls))\s*\(|$forbidden_paths" main \
             --include='*.cpp' --include='*.h' 2>/dev/null |
           grep -vE '^[^:]+:[0-9]+:\s*//')
fi

[ $status -eq 0 ] && echo "layering: ok"
exit $status
