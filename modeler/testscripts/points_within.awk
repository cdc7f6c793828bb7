# Checks that every point of a saved scene ("p X Y Z SELECTED" lines) or of
# an OBJ file ("v X Y Z" lines, with kind=v) lies within r of (cx, cy, cz),
# tol allowed (the host evaluates curves in single precision); prints how many it read and the farthest distance, or
# names the first point beyond and fails. A file with fewer than `least`
# points fails too. With inner set, a point nearer than inner (tol allowed)
# fails as well: the points then lie on the sphere of radius r when inner is r.
#   awk -v kind=p -v cx=1 -v cy=0 -v cz=0 -v r=1.5 -v tol=1e-9 -v least=3 -f points_within.awk FILE
BEGIN { n = 0; far = 0; bad = 0 }
($1 == kind && kind == "p" && NF == 5) || ($1 == kind && kind == "v" && NF >= 4) {
  d = sqrt(($2 - cx) ^ 2 + ($3 - cy) ^ 2 + ($4 - cz) ^ 2)
  n++
  if (d > far) far = d
  if (d > r + tol && !bad) { printf "point %d (%s %s %s) lies %.12g from the centre, beyond %.12g\n", n, $2, $3, $4, d, r; bad = 1 }
  if (inner != "" && d < inner - tol && !bad) { printf "point %d (%s %s %s) lies %.12g from the centre, within %.12g\n", n, $2, $3, $4, d, inner; bad = 1 }
}
END {
  if (n < least) { printf "only %d points, %d wanted\n", n, least; exit 1 }
  if (bad) exit 1
  printf "%d points within %.12g of the centre, the farthest at %.12g\n", n, r, far
}
