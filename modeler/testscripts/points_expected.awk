# Checks the points of a saved scene ("p X Y Z SELECTED" lines): each
# point of `want` ("x y z;x y z;...") is one of them within 1e-9, and with
# `plane` ("a b c d") every point lies on a x + b y + c z = d within 1e-9
# (a, b, c a unit normal). Prints what it checked or names the first fault
# and fails.
#   awk -v want="1 1 1;3 1 1" -v plane="0 0.7071067811865476 -0.7071067811865476 0" -f points_expected.awk FILE
BEGIN { n = 0; bad = 0; np = split(plane, pl, " ") }
$1 == "p" && NF == 5 {
  n++
  x[n] = $2; y[n] = $3; z[n] = $4
  if (np == 4 && !bad) {
    off = pl[1] * $2 + pl[2] * $3 + pl[3] * $4 - pl[4]
    if (off < 0) off = -off
    if (off > 1e-9) { printf "point %d (%s %s %s) lies %.3g off the plane\n", n, $2, $3, $4, off; bad = 1 }
  }
}
END {
  if (bad) exit 1
  k = split(want, w, ";")
  for (i = 1; i <= k; i++) {
    split(w[i], q, " ")
    found = 0
    for (j = 1; j <= n && !found; j++)
      found = (x[j] - q[1]) ^ 2 + (y[j] - q[2]) ^ 2 + (z[j] - q[3]) ^ 2 <= 1e-18
    if (!found) { printf "no point at (%s)\n", w[i]; exit 1 }
  }
  printf "%d points%s, the %d wanted among them\n", n, np == 4 ? " on the plane" : "", k
}
