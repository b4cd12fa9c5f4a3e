# Shared by tools/run and tools/test: the Debian packages the build needs,
# installed only when one is missing.
PAQUETES=(
  build-essential cmake ninja-build pkg-config git
  libgtest-dev libgmock-dev libbenchmark-dev
  nlohmann-json3-dev libssl-dev libcurl4-openssl-dev
  libsdl2-dev libepoxy-dev libfreetype-dev libstb-dev
  libgl1-mesa-dri xvfb xauth fonts-dejavu-core fonts-dejavu-extra
  libopenal-dev libsndfile1-dev libbullet-dev
  clang libclang-rt-14-dev
)

instalar_paquetes() {
  local faltan=()
  for p in "${PAQUETES[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || faltan+=("$p")
  done
  [ ${#faltan[@]} -eq 0 ] && return 0
  local sudo=""
  if [ "$(id -u)" -ne 0 ]; then
    if command -v sudo >/dev/null 2>&1; then
      sudo="sudo"
    else
      echo "Missing Debian packages (install them as root): ${faltan[*]}" >&2
      return 1
    fi
  fi
  export DEBIAN_FRONTEND=noninteractive
  $sudo apt-get update -qq
  $sudo apt-get install -y -qq "${faltan[@]}"
}

# configurar_y_compilar <build dir, absolute or under the source root> [cmake args...]
configurar_y_compilar() {
  local dir="$1"; shift
  [[ "$dir" = /* ]] || dir="$RAIZ/$dir"
  cmake -S "$RAIZ" -B "$dir" -G Ninja "$@" >/dev/null
  cmake --build "$dir"
}
