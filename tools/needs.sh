# Packages the build needs, installed when missing (sourced by demo.sh and test.sh).
# need_packages CMD:PACKAGE...: for each command (or, with a leading "dpkg:",
# each Debian package) that is missing, installs PACKAGE with apt-get when run
# as root; otherwise prints the one command that installs them all and fails.
need_packages() {
  local missing=() item check pkg
  for item in "$@"; do
    check=${item%%=*}
    pkg=${item#*=}
    case $check in
      dpkg:*) dpkg -s "${check#dpkg:}" >/dev/null 2>&1 || missing+=("$pkg") ;;
      *) command -v "$check" >/dev/null 2>&1 || missing+=("$pkg") ;;
    esac
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  if [ "$(id -u)" -eq 0 ] && command -v apt-get >/dev/null 2>&1; then
    echo "installing ${missing[*]}"
    export DEBIAN_FRONTEND=noninteractive
    apt-get update -qq && apt-get install -y -qq "${missing[@]}" >/dev/null && return 0
    echo "could not install ${missing[*]}" >&2
    return 1
  fi
  echo "missing: ${missing[*]}. Install them first, then run $0 again:" >&2
  echo "  sudo apt-get install -y ${missing[*]}" >&2
  return 1
}
