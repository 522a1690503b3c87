# Time per name against the lines of the file, log-log, one panel per step and one line per
# library, from the data korvel_settings_bench --plot-data writes.
#   gnuplot -e "data='per-name.dat'; out='docs/performance-per-name.png'" bench/PerName.gp
set terminal pngcairo size 1200,900 font "sans,10" background "white"
set output out
set logscale xy
set format x "10^{%T}"
set format y "10^{%T} s"
set xlabel "lines in the file"
set grid
set key top left font ",9"
set multiplot layout 2,2 title "Time per name (per line for load and save), lower is better"
array Steps[4] = ["load from disk", "look every name up", "replace every value", "save (durable where offered)"]
do for [step = 0:3] {
    set title Steps[step + 1]
    plot for [c = 2:6] data index step using 1:c with linespoints lw 2 pt 7 ps 0.6 title columnhead(c) noenhanced
}
unset multiplot
