#!/bin/sh
# Makes a delay-import library from an import library: every function it
# imports, bound on first call instead of at load time.
#   make-delaylib.sh NAME OUT [IMPLIB]
# NAME: crypt32 for the toolchain's libcrypt32.a; IMPLIB: an import library
# of this build instead (one of our own DLLs), whose C++ functions count too.
# Also writes OUT.undef, the linker options that keep every function's
# binding stub: ld drops the text of an import-library member whose function
# symbol nothing calls directly, and a caller that goes through the import
# slot (a function declared dllimport) does not count; the slot of a delay
# import points at that stub, so without it the slot is linked as 0.
set -eu
name="$1"
out="$2"
lib="${3:-}"
if [ -z "$lib" ]; then
  for dir in /usr/i686-w64-mingw32/lib /usr/lib/gcc/i686-w64-mingw32/*-posix; do
    if [ -f "$dir/lib$name.a" ]; then lib="$dir/lib$name.a"; break; fi
  done
fi
[ -n "$lib" ] && [ -f "$lib" ] || { echo "make-delaylib: no import library for $name" >&2; exit 1; }
dll="$(i686-w64-mingw32-dlltool --identify "$lib" | head -n1)"
def="$out.def"
{
  echo "LIBRARY $dll"
  echo "EXPORTS"
  # The COM entry points every such library exports are left out: no one
  # calls them, and they would clash between libraries. C++ functions
  # (__Z...) are kept: our libraries export classes.
  i686-w64-mingw32-nm "$lib" | awk '$2 == "T" && ($3 ~ /^_[A-Za-z]/ || $3 ~ /^__Z/) && $3 !~ /^_Dll/ { print substr($3, 2) }' | sort -u
} > "$def"
i686-w64-mingw32-dlltool -k -d "$def" -D "$dll" -y "$out"
i686-w64-mingw32-nm "$out" | awk '$2 == "T" && (($3 ~ /^_[A-Za-z]/ && $3 !~ /^__/) || $3 ~ /^__Z/) { print "-Wl,-u," $3 }' | sort -u > "$out.undef"
