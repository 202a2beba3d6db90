#!/usr/bin/env bash
# scripts/setup.sh on a machine where it has run already: it must reach no apt-get, so that
# run.sh and test.sh do not update and install at every call. A second pass with one package
# reported missing proves the stubs are the ones it would call.
#   setup_test.sh SETUP_SCRIPT
set -euo pipefail
setup=$1
stubs=$(mktemp -d)
trap 'rm -rf "$stubs"' EXIT
for tool in apt-get sudo; do
  printf '#!/bin/sh\necho "%s $*" >>"%s/calls"\n' "$tool" "$stubs" >"$stubs/$tool"
  chmod +x "$stubs/$tool"
done

PATH="$stubs:$PATH" "$setup"
if [ -e "$stubs/calls" ]; then
  echo "setup.sh on a set-up machine called:"
  cat "$stubs/calls"
  exit 1
fi

# dpkg-query that reports one package as absent.
real_query=$(command -v dpkg-query)
cat >"$stubs/dpkg-query" <<STUB
#!/bin/sh
for a; do last=\$a; done
[ "\$last" = xauth ] && { echo 'unknown ok not-installed'; exit 0; }
exec "$real_query" "\$@"
STUB
chmod +x "$stubs/dpkg-query"
PATH="$stubs:$PATH" "$setup"
if ! grep -Eq '^(sudo )?apt-get install .* xauth$' "$stubs/calls"; then
  echo "setup.sh did not install the missing package; calls:"
  cat "$stubs/calls" 2>/dev/null || true
  exit 1
fi
