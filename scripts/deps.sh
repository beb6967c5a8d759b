#!/usr/bin/env bash
# Installs the Debian packages the build, the game and the tests need; does nothing when all are present.
set -euo pipefail

packages=(build-essential cmake ninja-build pkg-config
  liblua5.3-dev libglfw3-dev libglew-dev libfreetype-dev rapidjson-dev libglm-dev libstb-dev libimgui-dev libsdl2-dev
  libx11-dev libgtest-dev libgmock-dev libbenchmark-dev libbox2d-dev clang-14 libclang-rt-14-dev llvm-14
  xvfb xauth xdotool x11-utils x11-apps libgl1-mesa-dri python3 sox)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing: ${missing[*]}"
sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -qq
$sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
