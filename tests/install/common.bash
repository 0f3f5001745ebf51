# Shared by the install checks: failing, PNG sizes, and running a program with the build and source
# trees out of its reach.
fail() { echo "FAIL: $*"; exit 1; }

png_size() {  # prints "W H" of a PNG
  python3 -c 'import struct,sys; d=open(sys.argv[1],"rb").read(24); assert d[:8]==b"\x89PNG\r\n\x1a\n"; print(*struct.unpack(">II", d[16:24]))' "$1"
}

# without_trees DIR... -- COMMAND...: runs COMMAND in a private mount namespace where every DIR is
# covered by an empty folder, so nothing under them can be read; without a namespace it says so and
# runs COMMAND plainly (GK_CONTENT_DIR is unset either way).
without_trees() {
  local dirs=()
  while [ "$1" != "--" ]; do dirs+=("$1"); shift; done
  shift
  local cover="" d
  for d in "${dirs[@]}"; do cover+="mount -t tmpfs -o size=1m,mode=0555 none '$d' && "; done
  local inner="${cover}exec \"\$@\""
  if unshare -m --propagation private true 2>/dev/null; then
    env -u GK_CONTENT_DIR unshare -m --propagation private sh -c "$inner" sh "$@"
  elif unshare -rm --propagation private true 2>/dev/null; then
    env -u GK_CONTENT_DIR unshare -rm --propagation private sh -c "$inner" sh "$@"
  else
    echo "note: no mount namespace here; the build tree stays reachable for this run"
    env -u GK_CONTENT_DIR "$@"
  fi
}
