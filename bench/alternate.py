#!/usr/bin/env python3
"""Times whole commands run alternately, each run after its own preparation, and prints each
one's mean and spread and its ratio to the first (the baseline).

    python3 bench/alternate.py RUNS NAME PREPARE COMMAND [NAME PREPARE COMMAND ...]

PREPARE and COMMAND are shell commands; PREPARE is not timed. Alternating (A B C A B C ...)
keeps a slow moment of the machine from falling on one command only.
"""
import statistics
import subprocess
import sys
import time


def main() -> int:
    if len(sys.argv) < 5 or (len(sys.argv) - 2) % 3:
        print(__doc__, file=sys.stderr)
        return 2
    runs = int(sys.argv[1])
    commands = [sys.argv[i:i + 3] for i in range(2, len(sys.argv), 3)]
    times = {name: [] for name, _, _ in commands}
    for _ in range(runs):
        for name, prepare, command in commands:
            subprocess.run(prepare, shell=True, check=True)
            start = time.perf_counter()
            subprocess.run(command, shell=True, check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
            times[name].append(time.perf_counter() - start)
    base = statistics.mean(times[commands[0][0]])
    for name, _, _ in commands:
        t = times[name]
        spread = statistics.stdev(t) if len(t) > 1 else 0.0
        print(f"{name:32} {statistics.mean(t):8.3f} s ± {spread:.3f}  ratio {statistics.mean(t) / base:.2f}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
