# Shared by scripts/run and scripts/test.
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"

install_packages() {
  local missing=()
  while read -r pkg; do
    [[ -z "$pkg" || "$pkg" == \#* ]] && continue
    dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q "install ok installed" || missing+=("$pkg")
  done < "$ROOT/scripts/packages.txt"
  if ((${#missing[@]})); then
    local sudo=""
    [[ $(id -u) -ne 0 ]] && sudo="sudo"
    echo "Installing: ${missing[*]}"
    $sudo apt-get update -qq
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq "${missing[@]}"
  fi
}

build_tree() { # build_tree DIR BUILD_TYPE [extra cmake args...]
  local dir="$1" type="$2"
  shift 2
  cmake -S "$ROOT" -B "$dir" -DCMAKE_BUILD_TYPE="$type" "$@" >/dev/null
  # The progress shows what is built. The lines that every build prints for every target say
  # nothing and are dropped: make's "Built target", CMake's look for sources to give Qt's moc (what
  # it then builds has lines of its own) and its tidying of dependency lists; so a build with
  # nothing to do prints nothing. Errors come on standard error and pass as they are.
  local every_build='^\[ *[0-9]+%\] (Built target|Automatic MOC for target) |^Consolidate compiler generated dependencies '
  cmake --build "$dir" -j"$(nproc)" | { grep --line-buffered -v -E "$every_build" || true; }
  return "${PIPESTATUS[0]}"
}
