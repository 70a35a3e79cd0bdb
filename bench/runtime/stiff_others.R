# The stiff problems of StiffBench solved by deSolve's lsoda: prints "<problem> lsoda <seconds> <steps>".
args <- commandArgs(trailingOnly = TRUE)
if (!requireNamespace("deSolve", quietly = TRUE)) quit(status = 0)
rel <- as.numeric(args[1]); abs <- as.numeric(args[2])
robertson <- function(t, y, p) list(c(-0.04 * y[1] + 1e4 * y[2] * y[3], 0.04 * y[1] - 1e4 * y[2] * y[3] - 3e7 * y[2]^2, 3e7 * y[2]^2))
vanderpol <- function(t, y, p) list(c(y[2], 1000 * (1 - y[1]^2) * y[2] - y[1]))
for (case in list(list("Robertson", robertson, c(1, 0, 0), 4e10), list("VanDerPol", vanderpol, c(2, 0), 3400))) {
  start <- proc.time()[["elapsed"]]
  out <- deSolve::lsoda(case[[3]], c(0, case[[4]]), case[[2]], NULL, rtol = rel, atol = abs)
  cat(case[[1]], "lsoda", proc.time()[["elapsed"]] - start, attr(out, "istate")[2], "\n")
}
