#!/usr/bin/env bash
# The demo: builds the setup program, ypack and the sample product, checks the sample installer
# with the checksum tool and runs its wizard: on the user's display when there is one, else
# offscreen through a scripted walk that leaves a screenshot of each page. Everything it writes
# stays below build/demo.
set -euo pipefail
cd "$(dirname "$0")/.."

source tools/phases.sh
# The same tree as the tests' (tools/phases.sh), so that running both builds the library once; the
# fonts are what the pages' texts are drawn with.
install_missing_packages "${check_tree_packages[@]}" fonts-dejavu-core
configure_check_tree
cmake --build build -j"$(nproc)" --target setup ypack sample_product

demo=$PWD/build/demo
rm -rf "$demo"
mkdir -p "$demo/sandbox/root" "$demo/sandbox/home" "$demo/sandbox/tmp" "$demo/walk"
cp build/sample/sample-setup "$demo/sample-setup"

# Every system folder the installer could touch lies in the sandbox.
export YSYSTEM_ROOT="$demo/sandbox/root" HOME="$demo/sandbox/home" TMPDIR="$demo/sandbox/tmp"
export XDG_DATA_HOME="$HOME/.local/share" XDG_CONFIG_HOME="$HOME/.config"

echo "== the sample installer"
build/bin/ypack list "$demo/sample-setup"
echo "== checksum tool"
build/bin/setup md5 "$demo/sample-setup" </dev/null
cat "$demo/sample-setup.md5"; echo

if [ -n "${DISPLAY:-}" ]; then
  echo "== the wizard on $DISPLAY"
  "$demo/sample-setup" </dev/null || true
else
  echo "== no display: the wizard offscreen, walked by $demo/walk/script.txt"
  # Every page with its default choices; the 64-bit configuration; a shot of each page.
  {
    echo 'wait "YSetupWindow/onstart"'; echo 'advance 100'; echo 'park'; echo 'shot "YSetupWindow" "1-introduction.png"'
    echo 'click "YSetupWindow/Next"'; echo 'wait "YSetupWindow/licence"'
    echo 'click "YSetupWindow/licence/licenceagree"'; echo 'key tab'; echo 'park'
    echo 'shot "YSetupWindow" "2-licence.png"'
    echo 'click "YSetupWindow/Next"'; echo 'wait "YSetupWindow/configuration"'
    echo 'click "YSetupWindow/configuration/x64"'; echo 'key tab'; echo 'park'
    echo 'shot "YSetupWindow" "3-configuration.png"'
    echo 'click "YSetupWindow/Next"'; echo 'wait "YSetupWindow/components"'; echo 'park'
    echo 'shot "YSetupWindow" "4-components.png"'
    echo 'click "YSetupWindow/Next"'; echo 'wait "YSetupWindow/directories"'; echo 'park'
    echo 'shot "YSetupWindow" "5-directories.png"'
    echo 'click "YSetupWindow/Next"'; echo 'wait "YSetupWindow/onsuccess" 3600000'; echo 'advance 100'
    echo 'park'; echo 'shot "YSetupWindow" "6-success.png"'
    echo 'click "YSetupWindow/Exit"'
    # Run as root with nobody to open the readme for, the opener says so in a message.
    if [ "$(id -u)" -eq 0 ] && [ -z "${SUDO_UID:-}${PKEXEC_UID:-}" ]; then
      echo 'wait "Information"'; echo 'advance 100'; echo 'key enter'
    fi
  } > "$demo/walk/script.txt"
  YWINDOW_SYSTEM=offscreen YUI_SCRIPT="$demo/walk/script.txt" "$demo/sample-setup" </dev/null
  echo "== screenshots of the pages:"
  ls "$demo/walk"/*.png
fi
echo "== installed below $demo/sandbox:"
find "$demo/sandbox" -name setup.state
