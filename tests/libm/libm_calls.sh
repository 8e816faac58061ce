#!/usr/bin/env bash
# Fails, naming the object and the symbol, if any of the given libraries or
# objects calls one of the C library's transcendental functions: their last
# bit follows the processor's code path, so the run uses our own (src/math/
# trig.hpp) or functions IEEE makes exact (sqrt, floor, round).
#   tests/libm/libm_calls.sh NM FILE...
set -euo pipefail
nm_tool="$1"
shift
names='sin|cos|tan|asin|acos|atan|atan2|sinh|cosh|tanh|asinh|acosh|atanh|sincos|exp|exp2|exp10|expm1'
names+='|log|log2|log10|log1p|logb|pow|hypot|cbrt|erf|erfc|lgamma|tgamma'
found=0
for file in "$@"; do
  [ -e "$file" ] || { echo "libm_calls: $file: not found" >&2; exit 2; }
  # -A names the archive member; -u lists only what the object calls.
  while read -r where kind symbol; do
    echo "libm_calls: ${where%:} calls $symbol" >&2
    found=1
  done < <("$nm_tool" -A -u "$file" 2>/dev/null |
           grep -E "[[:space:]]U[[:space:]]+(__)?($names)(f|l|f32|f64)?(_finite)?(@.*)?$" || true)
done
exit "$found"
