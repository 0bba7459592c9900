# Draws the benchmark results in bench/results/*.csv (written by the other
# scripts here) as two figures, used by the README, the performance vignette
# and the site:
#   man/figures/bench-time.png   median time per element, log scale, quorix
#                                and each peer, one panel per job
#   man/figures/bench-wrong.png  share of wrong answers per peer, where a
#                                script counted them
# The README, the performance vignette and the site all show these files
# (the built package keeps man/figures). vignettes/figures/ gets
# bench-summary.csv (quorix against the fastest peer, for the README and the
# vignette) and bench-results.csv (all results), since bench/ is not part of
# the built package.
# Run from the repository root: Rscript bench/plot.R
if (!requireNamespace("ggplot2", quietly = TRUE)) {
  message("bench/plot.R: ggplot2 is not installed (tools/install-deps.sh docs); figures left as they are")
  quit(status = 0)
}
library(ggplot2)

# One file per benchmark script; side runs (such as the with/without memo
# comparison in bench/results/memo-ab/) live in subfolders and are not drawn.
files <- sort(Sys.glob("bench/results/*.csv"))
if (!length(files)) stop("no results in bench/results/: run `make bench` first")
res <- do.call(rbind, lapply(files, utils::read.csv, stringsAsFactors = FALSE))

# Jobs in the order a reader meets them, datasets in the order they ran (top
# down); a dataset is keyed by its job, since two jobs may share its name.
job_order <- c("UTF-8 validation", "Hexadecimal and base64", "ISO-8601 dates and date-times",
               "Number parsing", "Shortest round-trip formatting", "XXH3 hashing")
res$job <- factor(res$job, levels = union(intersect(job_order, res$job), unique(res$job)))
res$row <- paste(res$job, res$dataset, sep = "\r")
res$row <- factor(res$row, levels = rev(unique(res$row[order(res$job)])))
row_label <- function(key) sub("^.*\r", "", key)
res$who <- ifelse(res$package == "quorix", "quorix", "peer")

# One fixed colour per package, so figures of different runs compare.
palette <- c(quorix = "black", "base R" = "#D55E00", stringi = "#0072B2", utf8 = "#009E73",
             digest = "#CC79A7", base64enc = "#E69F00", jsonlite = "#56B4E9",
             openssl = "#882255", data.table = "#117733", lubridate = "#AA4499",
             readr = "#44AA99", clock = "#999933")
others <- setdiff(unique(res$package), names(palette))
palette <- c(palette, setNames(grDevices::hcl.colors(max(length(others), 1), "Dark 3"),
                               c(others, "")[seq_len(max(length(others), 1))]))
palette <- palette[names(palette) %in% res$package]

run_note <- function(d) {
  sprintf("Run on %s on a shared 2-core virtual machine (load average %s while it ran): single figures move by tens of percent between runs.",
          paste(unique(d$run_date), collapse = ", "),
          paste(unique(range(round(d$load_avg, 1))), collapse = " to "))
}

figures <- "man/figures"
dir.create(figures, showWarnings = FALSE, recursive = TRUE)
dir.create("vignettes/figures", showWarnings = FALSE, recursive = TRUE)
save_figure <- function(plot, name, width, height) {
  ggsave(file.path(figures, name), plot, width = width, height = height, dpi = 96, bg = "white")
}

# ---- time per element --------------------------------------------------------

# nchar() in the number-parsing script times reading the strings, not a
# conversion: it is not a peer. The chunks script compares quorix with itself
# (the performance vignette reports it).
timed <- res[res$expression != "nchar" & res$job != "Chunks on two cores", ]
timed$job <- droplevels(timed$job)
timed$row <- droplevels(timed$row)
time_plot <- ggplot(timed, aes(median_ns_per_element, row)) +
  geom_point(aes(colour = package, shape = who, size = who), alpha = 0.85) +
  scale_x_log10(labels = function(x) ifelse(x < 1, as.character(x),
                                            formatC(x, format = "d", big.mark = ",")),
                breaks = 10^(-1:5)) +
  scale_y_discrete(labels = row_label) +
  scale_colour_manual(values = palette) +
  scale_shape_manual(values = c(quorix = 18, peer = 16), guide = "none") +
  scale_size_manual(values = c(quorix = 4, peer = 2.4), guide = "none") +
  facet_grid(job ~ ., scales = "free_y", space = "free_y",
             labeller = label_wrap_gen(width = 16)) +
  labs(x = "median nanoseconds per element, per byte for raw vectors (log scale; left is faster)", y = NULL,
       colour = "package", title = "Time per element: quorix and the functions it replaces",
       caption = paste(strwrap(run_note(timed), 120), collapse = "\n")) +
  theme_bw(base_size = 11) +
  theme(strip.text.y = element_text(angle = 0, hjust = 0), legend.position = "bottom",
        plot.caption = element_text(hjust = 0), panel.grid.minor = element_blank())
save_figure(time_plot, "bench-time.png", width = 10,
            height = 2.2 + 0.32 * length(unique(timed$row)) + 0.2 * nlevels(timed$job))

# ---- wrong answers -------------------------------------------------------------

checked <- res[!is.na(res$wrong), ]
checked <- checked[!duplicated(checked[c("job", "expression")]), ]
if (!nrow(checked)) stop("no wrong-answer counts in bench/results/: run the number benchmarks")
checked$share <- checked$wrong / checked$n
checked$label <- sprintf("%.2f%%", 100 * checked$share)
checked$expression <- factor(checked$expression, levels = rev(unique(checked$expression)))
what <- c("Number parsing" = "parsed value differs from the correctly rounded double",
          "Shortest round-trip formatting" = "text does not read back to the same double")
checked$panel <- ifelse(as.character(checked$job) %in% names(what),
                        paste0(checked$job, ": ", what[as.character(checked$job)]),
                        as.character(checked$job))
wrong_plot <- ggplot(checked, aes(share, expression, fill = package)) +
  geom_col(width = 0.7) +
  geom_text(aes(label = label), hjust = -0.1, size = 3.4) +
  scale_x_continuous(labels = function(x) paste0(100 * x, "%"), limits = c(0, 1.15),
                     breaks = seq(0, 1, 0.25)) +
  scale_fill_manual(values = palette) +
  facet_wrap(~panel, ncol = 1, scales = "free_y") +
  labs(x = "share of wrong answers", y = NULL, fill = "package",
       title = "How often the answer is wrong",
       caption = paste(strwrap(sprintf("%s elements per case. quorix's parsed values are the reference (the test suite checks them against independent parsers); texts are read back with qx_parse_double().",
                                       formatC(max(checked$n), format = "d", big.mark = ",")), 120),
                       collapse = "\n")) +
  theme_bw(base_size = 11) +
  theme(legend.position = "bottom", plot.caption = element_text(hjust = 0),
        panel.grid.minor = element_blank())
save_figure(wrong_plot, "bench-wrong.png", width = 10,
            height = 2.2 + 0.35 * nrow(checked) + 0.4 * length(unique(checked$panel)))

# ---- tables for the README and the performance vignette ----------------------

# quorix's fastest case against the fastest peer, per job and dataset, in the
# figures' order; and the results themselves (bench/ is not part of the built
# package, so the vignette reads these copies).
summary_rows <- lapply(split(timed, timed$row, drop = TRUE), function(d) {
  ours <- d[d$package == "quorix", ]
  peers <- d[d$package != "quorix", ]
  if (!nrow(ours) || !nrow(peers)) return(NULL)
  best <- peers[which.min(peers$median_ns_per_element), ]
  quick <- min(ours$median_ns_per_element)
  data.frame(job = as.character(d$job[1]), dataset = d$dataset[1], quorix_ns = quick,
             fastest_peer = best$expression, peer_ns = best$median_ns_per_element,
             quorix_faster_by = signif(best$median_ns_per_element / quick, 3),
             run_date = d$run_date[1], load_avg = d$load_avg[1])
})
summary <- do.call(rbind, rev(summary_rows))
utils::write.csv(summary, "vignettes/figures/bench-summary.csv", row.names = FALSE)
utils::write.csv(res[setdiff(names(res), c("row", "who"))], "vignettes/figures/bench-results.csv",
                 row.names = FALSE)

cat(sprintf("bench/plot.R: %d results from %d scripts -> %s/bench-time.png, bench-wrong.png\n",
            nrow(res), length(files), figures))
