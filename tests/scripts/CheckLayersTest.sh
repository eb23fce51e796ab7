#!/usr/bin/env bash
# scripts/check-layers: the real source tree passes; a copy with planted includes fails and names
# exactly the planted breaches by file and line, and nothing that is allowed.
set -euo pipefail
root=$1
check="$root/scripts/check-layers"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

fail() { echo "FAIL: $1"; cat "$work/out"; exit 1; }

# Without an argument the check finds the repository's src from wherever it is started.
(cd "$work" && "$check") > "$work/out" || fail "the real tree does not pass"

cp -r "$root/src" "$work/src"
src="$work/src"
playHead="$src/core/VhPlayHead.h"
playHeadLines=$(wc -l < "$playHead")
echo '#include "signal/VhFft.h"' >> "$playHead"          # one layer up
mkdir -p "$src/panels" "$src/charts" "$src/gui"
printf '%s\n' '#include "charts/VhPlanted.h"' \
              '#include "core/VhPlayHead.h"' \
              '  #  include "mainwindow/VhMainWindow.h"' > "$src/panels/VhPlanted.cpp"
printf '%s\n' '#include "uikit/ZuColours.h"' \
              '#include "panels/VhPlanted.h"' > "$src/charts/VhPlanted.h"
printf '%s\n' '#include <juce_core/juce_core.h>' \
              '#include "gui/VhThing.h"' > "$src/verdicts/VhPlanted.h"
printf '%s\n' '#pragma once' > "$src/gui/VhThing.h"
printf '%s\n' '#include "core/VhPlayHead.h"' > "$src/VhLoose.cpp"

if "$check" "$src" > "$work/out"; then
    fail "the planted includes pass"
fi

expected="$src/VhLoose.cpp:1
$src/charts/VhPlanted.h:2
$src/core/VhPlayHead.h:$((playHeadLines + 1))
$src/gui/VhThing.h:1
$src/panels/VhPlanted.cpp:3
$src/verdicts/VhPlanted.h:2"
expected=$(LC_ALL=C sort <<< "$expected")
found=$(cut -d: -f1,2 "$work/out" | LC_ALL=C sort)
[ "$found" = "$expected" ] || fail "reported $(echo $found), expected $(echo $expected)"
echo "check-layers: real tree passes, planted breaches found"
