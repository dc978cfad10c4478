#!/usr/bin/env bash
# Checks that the libraries hold no mutable global state: lists, with
# objdump -t, the symbols of each static library given (librkbase.a and the
# programs' lib*_core.a) that live in a writable data or thread-local section
# (.data, .bss, .tdata, .tbss and their sub-sections, and common symbols),
# and fails when one is found that the allow-list below does not name.
#
#   tools/check_state.sh LIBRARY.a...
#
# ctest runs it with the libraries of the build (tools/CMakeLists.txt).
#
# Not state, and so not listed:
#   - .data.rel.ro and its sub-sections: constant data that holds addresses
#     (a table of strings, a constexpr array of structs with pointers). In
#     position-independent code the loader writes the addresses once, then
#     makes the pages read-only (RELRO); nothing can change them at run time.
#     A table not declared const lands in .data.rel instead, and is listed.
#   - what the compiler and the sanitizers make for themselves: guard
#     variables of local statics (_ZGV...), the TLS guard (__tls_guard), the
#     personality routine's reference (DW.ref.__gxx_personality_v0), and the
#     instrumentation of AddressSanitizer, UndefinedBehaviorSanitizer and the
#     fuzzer's coverage (__asan_*, __odr_asan*, __ubsan_*, __sancov_*).
#   - section symbols.
set -euo pipefail

if [ $# -eq 0 ]; then
  echo "usage: $0 LIBRARY.a..." >&2
  exit 2
fi

# The symbols allowed, each as the object it is defined in and its name
# (demangled), with a line saying why it may hold state. The list is empty,
# and a symbol added here needs a reason that holds against that.
allowed=$(
  cat <<'EOF'
# None: every library's state lives in values its callers own.
EOF
)

# "object<TAB>name" of every allowed symbol.
allowed_keys=$(printf '%s\n' "$allowed" | sed -e '/^#/d' -e '/^[[:space:]]*$/d' -e 's/ /\t/')

# "library<TAB>object<TAB>section<TAB>mangled name" of the writable symbols.
writable_symbols() {
  local lib=$1
  objdump -t "$lib" | awk -v lib="$(basename "$lib")" '
    / file format / { object = $1; sub(/:$/, "", object); next }
    index($0, "\t") == 0 { next }
    {
      split($0, halves, "\t")
      nf = split(halves[1], left, " ")
      section = left[nf]
      flags = substr(halves[1], 18, 7)
      rest = halves[2]
      sub(/^[0-9a-fA-F]+ +/, "", rest)
      sub(/^\.hidden +/, "", rest)
      name = rest
      if (flags ~ /d/) next
      if (section == "*COM*") { print lib "\t" object "\t" section "\t" name; next }
      if (section !~ /^\.(data|bss|tdata|tbss)(\.|$)/) next
      if (section ~ /^\.data\.rel\.ro(\.|$)/) next
      if (name ~ /^_ZGV/ || name == "__tls_guard" || name == "DW.ref.__gxx_personality_v0") next
      if (name ~ /^(__asan_|___asan_|__odr_asan|__ubsan_|__sancov_)/) next
      print lib "\t" object "\t" section "\t" name
    }'
}

found=""
members=""
for lib in "$@"; do
  if [ ! -f "$lib" ]; then
    echo "check_state: no library $lib" >&2
    exit 2
  fi
  found+=$(writable_symbols "$lib")$'\n'
  members+=$(ar t "$lib")$'\n'
done

# Demangled names, one a line in the order of found.
names=$(printf '%s' "$found" | sed '/^$/d' | cut -f4 | c++filt)
listed=$(paste <(printf '%s' "$found" | sed '/^$/d' | cut -f1-3) <(printf '%s\n' "$names"))

bad=""
seen_keys=""
while IFS=$'\t' read -r lib object section name; do
  [ -n "$lib" ] || continue
  key="$object"$'\t'"$name"
  if grep -qxF -- "$key" <<<"$allowed_keys"; then
    seen_keys+="$key"$'\n'
  else
    bad+="  $lib $object ($section): $name"$'\n'
  fi
done <<<"$listed"

# Entries of the objects checked that no longer hold the symbol: the work that
# owned it is done, and the entry goes from the list.
stale=""
while IFS= read -r key; do
  [ -n "$key" ] || continue
  grep -qxF -- "${key%%$'\t'*}" <<<"$members" || continue
  grep -qxF -- "$key" <<<"$seen_keys" || stale+="  ${key/$'\t'/ }"$'\n'
done <<<"$allowed_keys"

allowed_count=$(printf '%s\n' "$allowed_keys" | sed '/^$/d' | wc -l)
if [ -n "$stale" ]; then
  echo "check_state: allowed but no longer found (remove them from the allow-list):"
  printf '%s' "$stale"
fi
if [ -n "$bad" ]; then
  echo "check_state: mutable global or thread-local state in the libraries:"
  printf '%s' "$bad"
  echo "Keep the state in values the callers own (or make a constant table const)."
  exit 1
fi
echo "check_state: no state outside the allow-list ($allowed_count symbols still allowed) in $# libraries"
