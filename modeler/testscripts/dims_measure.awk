# Measures the dimension polygons of a saved scene (its first layer): the
# area of the triangles of each QDIM polygon of three points or more (three
# corners at a time), or with kind=volume the volume they enclose (the sum
# of a . (b x c) / 6, its magnitude), and checks the first one against
# `want` within 1e-9. Prints the measure or names the fault and fails.
#   awk -v kind=area -v want=2 -f dims_measure.awk FILE
function cross_len(ax, ay, az, bx, by, bz) {
  return sqrt((ay * bz - az * by) ^ 2 + (az * bx - ax * bz) ^ 2 + (ax * by - ay * bx) ^ 2)
}
BEGIN { n = 0; measured = 0 }
$1 == "p" && NF == 5 { x[n] = $2; y[n] = $3; z[n] = $4; n++ }
$1 == "poly" && $2 == "\"QDIM\"" && !measured {
  k = $5
  if (k < 3 || k % 3 != 0) next
  sum = 0
  for (t = 0; t < k; t += 3) {
    a = $(6 + t); b = $(7 + t); c = $(8 + t)
    if (kind == "volume")
      sum += (x[a] * (y[b] * z[c] - z[b] * y[c]) + y[a] * (z[b] * x[c] - x[b] * z[c]) + z[a] * (x[b] * y[c] - y[b] * x[c])) / 6
    else
      sum += cross_len(x[b] - x[a], y[b] - y[a], z[b] - z[a], x[c] - x[a], y[c] - y[a], z[c] - z[a]) / 2
  }
  if (sum < 0) sum = -sum
  measured = 1
}
END {
  if (!measured) { print "no dimension of triangles"; exit 1 }
  d = sum - want
  if (d < 0) d = -d
  if (d > 1e-9) { printf "%s %.17g, not %s\n", kind, sum, want; exit 1 }
  printf "%s %s\n", kind, want
}
