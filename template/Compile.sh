# Compiles the model run-time library in this folder. The program writes the compiler's command
# line (with the compiler's output going to the log file) before the marker line below, and runs
# this script with /bin/sh in the model's folder.

# REM start compiler
