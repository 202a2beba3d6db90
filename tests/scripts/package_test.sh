#!/usr/bin/env bash
# Builds the .deb from the build folder and checks what Debian asks of it: the copyright file,
# the changelog, the manual page, and no error from lintian (its warnings are printed).
#   package_test.sh BUILD_DIR
set -euo pipefail
build=$1
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
(cd "$build" && cpack -G DEB -B "$out" >"$out/cpack.log" 2>&1) || { cat "$out/cpack.log"; exit 1; }
deb=$(ls "$out"/quindral_*.deb)
dpkg-deb -c "$deb" | awk '{print $6}' >"$out/contents"
status=0
for f in ./usr/share/doc/quindral/copyright ./usr/share/doc/quindral/changelog.gz \
  ./usr/share/man/man1/quindral.1.gz ./usr/lib/quindral/quindral ./usr/lib/quindral/libQuindralUSB.so \
  ./usr/bin/quindral; do
  grep -qxF "$f" "$out/contents" || { echo "missing from the package: $f"; status=1; }
done

dpkg-deb -x "$deb" "$out/root"
doc=$out/root/usr/share/doc/quindral
gzip -dc "$doc/changelog.gz" >"$out/changelog"
dpkg-parsechangelog -l "$out/changelog" -S Version | grep -qx 1.4.0 ||
  { echo "the changelog's version is not the package's"; status=1; }
warnings=$(gzip -dc "$out/root/usr/share/man/man1/quindral.1.gz" | man --warnings -l - 2>&1 >/dev/null)
[ -z "$warnings" ] || { echo "the manual page: $warnings"; status=1; }

# libsigrok4 is a dependency exactly when the board library's module over it is in the package;
# the board library itself never links libsigrok, which it loads only for a device of libsigrok's.
depends=$(dpkg-deb -f "$deb" Depends)
lib=$out/root/usr/lib/quindral
if readelf -d "$lib/libQuindralUSB.so" | grep -q 'NEEDED.*libsigrok'; then
  echo "the board library links libsigrok: the simulated board would load it"; status=1
fi
if [ -e "$lib/libQuindralSigrok.so" ]; then
  readelf -d "$lib/libQuindralSigrok.so" | grep -q 'NEEDED.*libsigrok\.so' || { echo "the module does not link libsigrok"; status=1; }
  grep -q 'libsigrok4' <<<"$depends" || { echo "the package has the libsigrok module, not the dependency: $depends"; status=1; }
else
  ! grep -q 'libsigrok' <<<"$depends" || { echo "the package depends on libsigrok for nothing: $depends"; status=1; }
fi

lintian --tag-display-limit 0 "$deb" >"$out/lintian.log" 2>&1 || true
cat "$out/lintian.log"
if grep -q '^E:' "$out/lintian.log"; then status=1; fi
exit $status
