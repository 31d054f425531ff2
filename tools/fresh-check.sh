#!/usr/bin/env bash
# Runs one of the README's commands in a fresh minimal Debian 12 root, as a new user would on a
# new machine, so that a package a developer's machine happens to hold cannot hide a missing
# install step.
#
#   tools/fresh-check.sh                   ./setup.sh --test on the current commit
#   tools/fresh-check.sh ./setup.sh --run  any other command, run from the clone's top folder
#
# The minimal root (debootstrap --variant=minbase bookworm) is built once and kept under
# $HESKO_FRESH_CACHE (default /var/cache/hesko-fresh), outside the work tree; every run works on a
# copy of it, into which the current commit (HEAD, not uncommitted changes) is cloned. Needs root,
# debootstrap and the Debian mirror this machine's apt already uses. KEEP=1 keeps the copy.
set -euo pipefail

say() { echo "fresh-check: $*" >&2; }
repo=$(git -C "$(dirname "$0")" rev-parse --show-toplevel)
commit=$(git -C "$repo" rev-parse HEAD)
cmd=("$@")
((${#cmd[@]})) || cmd=(./setup.sh --test)

[ "$(id -u)" -eq 0 ] || { say "needs root (debootstrap, chroot and mounts)"; exit 2; }
command -v debootstrap >/dev/null || { say "needs debootstrap (apt-get install debootstrap)"; exit 2; }

# The Debian mirror this machine already uses, from either form of apt's source lists.
mirror=""
for f in /etc/apt/sources.list.d/*.sources; do
  [ -f "$f" ] || continue
  mirror=$(awk '/^URIs:/ && $2 ~ /debian\/?$/ {print $2; exit}' "$f")
  [ -n "$mirror" ] && break
done
[ -n "$mirror" ] || mirror=$(awk '$1 == "deb" && $3 == "bookworm" {print $2; exit}' \
  /etc/apt/sources.list 2>/dev/null || true)
[ -n "$mirror" ] || { say "no Debian bookworm mirror in this machine's apt sources"; exit 2; }

cache=${HESKO_FRESH_CACHE:-/var/cache/hesko-fresh}
template=$cache/bookworm-minbase
mkdir -p "$cache"
if [ ! -x "$template/bin/bash" ]; then
  say "building the minimal Debian 12 root from $mirror (once)"
  rm -rf "$template.partial"
  if ! debootstrap --variant=minbase bookworm "$template.partial" "$mirror" >"$cache/debootstrap.log" 2>&1; then
    say "debootstrap failed; see $cache/debootstrap.log"; tail -20 "$cache/debootstrap.log" >&2; exit 2
  fi
  mv "$template.partial" "$template"
fi

work=$(mktemp -d "$cache/run.XXXXXX")
root=$work/root
mounted=()
cleanup() {
  local i
  for ((i = ${#mounted[@]} - 1; i >= 0; i--)); do umount -l "${mounted[i]}" 2>/dev/null || true; done
  if [ "${KEEP:-0}" = 1 ]; then say "kept $root"; else rm -rf "$work"; fi
}
trap cleanup EXIT

cp -a "$template" "$root"
# Same apt sources and name resolution as this machine (security updates included).
for f in /etc/apt/sources.list.d/*.sources /etc/apt/sources.list; do
  [ -f "$f" ] && grep -q "debian" "$f" && cp "$f" "$root$f"
done
cp /etc/resolv.conf "$root/etc/resolv.conf" 2>/dev/null || true
git clone --quiet --no-hardlinks "$repo" "$root/src"
git -C "$root/src" checkout --quiet "$commit"

for m in proc sys dev dev/pts; do
  mkdir -p "$root/$m"
  case $m in
    proc) mount -t proc proc "$root/proc" ;;
    *) mount --bind "/$m" "$root/$m" ;;
  esac
  mounted+=("$root/$m")
done
mkdir -p "$root/dev/shm" "$root/tmp" && chmod 1777 "$root/tmp"

say "running '${cmd[*]}' on $commit in a fresh root"
log=$work/run.log
set +e
chroot "$root" /usr/bin/env -i HOME=/root PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin \
  LANG=C.UTF-8 TERM=dumb CI=true bash -c 'cd /src && "$@"' fresh-check "${cmd[@]}" 2>&1 | tee "$log"
rc=${PIPESTATUS[0]}
set -e
if [ "$rc" -eq 0 ]; then
  say "passed: '${cmd[*]}'"
else
  say "FAILED (exit $rc): '${cmd[*]}'; what failed:"
  grep -E "\*\*\*Failed|\(Failed\)|FAILED|error:|Error [0-9]|E: " "$log" | head -40 >&2 || true
fi
exit "$rc"
