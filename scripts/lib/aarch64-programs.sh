# Sourced by the scripts that start arm64 programs as any program is started (scripts/arm64-test.sh,
# scripts/package-test.sh): a test forks and runs the program under test, a package is run from PATH.
#
# aarch64_programs_start NAME
#   makes the kernel start aarch64 programs under qemu-user: binfmt_misc mounted, and qemu-user-static's
#   entry for aarch64 enabled (update-binfmts, of binfmt-support), with sudo where this is not root. When
#   the machine does not let it, prints one line "NAME: ..." that says why and returns 1.

aarch64_programs_start() {
  local name=$1 binfmt=/proc/sys/fs/binfmt_misc sudo=
  [ "$(id -u)" -eq 0 ] || sudo="sudo -n"
  if [ ! -e "$binfmt/register" ] &&
     ! $sudo mount -t binfmt_misc binfmt_misc "$binfmt" >/dev/null 2>&1; then
    echo "$name: cannot run aarch64 programs: binfmt_misc is not mounted on $binfmt, and mounting it was refused (it needs root, in a container the right to mount)" >&2
    return 1
  fi
  grep -qx enabled "$binfmt/qemu-aarch64" 2>/dev/null && return 0
  if ! $sudo update-binfmts --enable qemu-aarch64 >/dev/null 2>&1 || ! grep -qx enabled "$binfmt/qemu-aarch64" 2>/dev/null; then
    echo "$name: cannot run aarch64 programs: binfmt_misc took no qemu-aarch64 entry (update-binfmts --enable qemu-aarch64, of binfmt-support and qemu-user-static, failed or needs root)" >&2
    return 1
  fi
}
