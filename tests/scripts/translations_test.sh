#!/bin/sh
# Every text marked for translation in the sources has a finished French translation: the
# sources are gathered into a copy of the .ts file as the update target gathers them, and
# the copy must hold nothing unfinished.
# Usage: translations_test.sh LUPDATE SOURCE_DIR
set -eu
lupdate=$1
root=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp "$root/translations/quindral_fr.ts" "$work/quindral_fr.ts"
find "$root/src" -name '*.cpp' -o -name '*.h' | sort > "$work/sources"
"$lupdate" -silent -locations none -no-obsolete -tr-function-alias QT_TRANSLATE_NOOP+=QUINDRAL_TEXT,translate+=Translated,translate+=TranslatedText \
  "@$work/sources" -ts "$work/quindral_fr.ts" 2>"$work/warnings"
status=0
if grep -n -B2 'type="unfinished"' "$work/quindral_fr.ts"; then
  echo "texts above have no finished French translation: run scripts/update-translations.sh and translate them" >&2
  status=1
fi
if grep -n '<translation></translation>' "$work/quindral_fr.ts"; then
  echo "empty translations" >&2
  status=1
fi
if ! cmp -s "$root/translations/quindral_fr.ts" "$work/quindral_fr.ts"; then
  echo "translations/quindral_fr.ts is not up to date with the sources:" >&2
  diff "$root/translations/quindral_fr.ts" "$work/quindral_fr.ts" >&2 || true
  status=1
fi
exit $status
