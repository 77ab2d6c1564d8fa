#!/usr/bin/env bash
# The demo: builds the setup program and ypack, packs a small installer, checks it with the
# checksum tool and starts it. Everything it writes stays below build/demo.
set -euo pipefail
cd "$(dirname "$0")/.."

packages=(cmake ninja-build g++ ccache pkg-config zlib1g-dev libbz2-dev libpng-dev libfreetype-dev
          libssl-dev libgtest-dev libgmock-dev libbenchmark-dev libpixman-1-dev libcairo2-dev libxml2-dev)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  sudo_cmd=""; [ "$(id -u)" -ne 0 ] && sudo_cmd="sudo"
  $sudo_cmd apt-get update
  DEBIAN_FRONTEND=noninteractive $sudo_cmd apt-get install -y "${missing[@]}"
fi

cmake -S . -B build -G Ninja
cmake --build build -j"$(nproc)" --target setup ypack

demo=build/demo
rm -rf "$demo"
mkdir -p "$demo/files" "$demo/sandbox/root" "$demo/sandbox/home" "$demo/sandbox/tmp"
echo "Hello from the demo installer." > "$demo/files/readme.txt"
cat > "$demo/install.xml" <<'XML'
<install name="Demo">
  <files name="Main" enabled="1" currentpath="{programfiles}/Demo">
    <file name="readme.txt" op="create"/>
  </files>
</install>
XML

# Every system folder the installer could touch lies in the sandbox.
export YSYSTEM_ROOT="$PWD/$demo/sandbox/root" HOME="$PWD/$demo/sandbox/home" TMPDIR="$PWD/$demo/sandbox/tmp"
export XDG_DATA_HOME="$HOME/.local/share" XDG_CONFIG_HOME="$HOME/.config"

echo "== packing $demo/demo-setup"
build/bin/ypack pack "$demo/install.xml" "$demo/files" "$demo/demo-setup"
build/bin/ypack list "$demo/demo-setup"
echo "== checksum tool"
build/bin/setup md5 "$demo/demo-setup" </dev/null
cat "$demo/demo-setup.md5"; echo
echo "== starting the installer"
"$demo/demo-setup" </dev/null || true
