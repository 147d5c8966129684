# Shortcuts for the scripts in scripts/.
.PHONY: run test build fuzz
run:
	bash scripts/run-sample.sh
test:
	bash scripts/test.sh
build:
	bash scripts/build.sh
# make fuzz FUZZ_SECONDS=300 runs each fuzz target longer than the 60 seconds of a plain make fuzz.
FUZZ_SECONDS ?= 60
fuzz:
	bash scripts/fuzz.sh $(FUZZ_SECONDS)
