# Compiler flags of the builds made outside R CMD INSTALL: the native tests,
# the include checks, the fuzz targets and the sanitized package. Sourced by
# those scripts from the top of the checkout; defines arrays, runs nothing.
#
# The language standard and include directories are read from src/Makevars,
# so these builds compile the sources exactly as R's build of the package
# does (test-memo.R reads the same file for its second build).
# What only these builds add is written here, once.

# The value of one variable of src/Makevars (a one-line assignment).
qx_makevar() {
  sed -n "s/^$1[[:space:]]*=[[:space:]]*//p" src/Makevars
}

# CXX_STD = CXX20 -> -std=c++20.
QX_STD="-std=$(qx_makevar CXX_STD | tr 'A-Z' 'a-z' | sed 's/cxx/c++/')"

# Makevars' include directories are relative to src/; here the checkout's top.
QX_INCLUDES=()
for flag in $(qx_makevar PKG_CPPFLAGS); do
  case "$flag" in
    -I.) QX_INCLUDES+=(-Isrc) ;;
    -I/*) QX_INCLUDES+=("$flag") ;;
    -I*) QX_INCLUDES+=("-Isrc/${flag#-I}") ;;
    *) QX_INCLUDES+=("$flag") ;;
  esac
done

# Every file must compile warning-free.
QX_WARNINGS=(-Wall -Wextra)
QX_WERROR=(-Werror)

# The sources as the native tests and checks compile them.
QX_CXXFLAGS=("$QX_STD" "${QX_WARNINGS[@]}" "${QX_WERROR[@]}" "${QX_INCLUDES[@]}")

# AddressSanitizer and UndefinedBehaviorSanitizer, stopping at the first
# undefined behaviour instead of recovering. Shared by the sanitized package
# (GCC) and the fuzz targets (clang, which add -fsanitize=fuzzer).
QX_SANITIZE_FLAGS=(-g -O1 -fno-omit-frame-pointer -fsanitize=address,undefined
                   -fno-sanitize-recover=undefined)
QX_SANITIZE_LDFLAGS=(-fsanitize=address,undefined)

# A Makevars without the variables these depend on would give empty flags
# and confusing compiler errors further on.
if [ "$QX_STD" = "-std=" ] || [ ${#QX_INCLUDES[@]} -eq 0 ]; then
  echo "flags: cannot read CXX_STD and PKG_CPPFLAGS from src/Makevars" >&2
  return 1 2>/dev/null || exit 1
fi
