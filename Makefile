# Shortcuts for the scripts in scripts/.
.PHONY: run test build
run:
	bash scripts/run-sample.sh
test:
	bash scripts/test.sh
build:
	bash scripts/build.sh
