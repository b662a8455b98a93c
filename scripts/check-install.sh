#!/usr/bin/env bash
# Checks what `cmake --install` and `cpack -G DEB` make from a build folder
# (default: build): every installed file is there, the desktop entry and the
# AppStream file pass their validators, and the package depends on Debian's Qt 6.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}

stage=$(mktemp -d)
trap 'rm -rf "$stage"' EXIT
cmake --install "$build" --prefix "$stage" >/dev/null
for f in bin/varnel libexec/varnel/varnel-console share/applications/varnel.desktop \
         share/metainfo/io.github.varnel.varnel.metainfo.xml \
         share/icons/hicolor/scalable/apps/varnel.svg \
         share/icons/hicolor/48x48/apps/varnel.png share/icons/hicolor/256x256/apps/varnel.png; do
  [ -f "$stage/$f" ] || { echo "not installed: $f" >&2; exit 1; }
done
if cmake --build "$build" --target help | grep -q '^varnel-cli:'; then
  [ -f "$stage/bin/varnel-cli" ] || { echo "not installed: bin/varnel-cli" >&2; exit 1; }
fi
desktop-file-validate "$stage/share/applications/varnel.desktop"
appstreamcli validate --no-net "$stage/share/metainfo/io.github.varnel.varnel.metainfo.xml"

rm -f "$build"/varnel_*.deb
(cd "$build" && cpack -G DEB >/dev/null)
depends=$(dpkg-deb -f "$build"/varnel_*.deb Depends)
for p in libqt6widgets6 qt6-qpa-plugins; do
  grep -q "$p" <<<"$depends" || { echo "the package does not depend on $p: $depends" >&2; exit 1; }
done
echo "install check: ok"
