# Compiles the model run-time library in the compile's private folder. The program writes the
# compiler's command line (with the compiler's output going to the log file) before the marker
# line below, and runs this script with /bin/sh in that folder.

# REM start compiler
