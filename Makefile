# A thin front over the CMake presets; scripts/ does the work.
.PHONY: run test bench package web run-windows mutants

run:
	@scripts/install-deps.sh run
	@scripts/run.sh

test:
	@scripts/install-deps.sh test
	@scripts/test.sh

bench:
	@scripts/install-deps.sh bench
	@scripts/bench.sh

package:
	@scripts/install-deps.sh package
	@scripts/package.sh

web:
	@scripts/install-deps.sh web
	@scripts/web.sh

# Deliberate faults that the tests must each catch (docs/testing.md); slow, so not part of `make test`.
mutants:
	@scripts/install-deps.sh mutants
	@scripts/mutants.sh

# The Windows zip's brevandil.exe under Wine on your display (docs/windows.md).
run-windows:
	@scripts/install-deps.sh windows
	@scripts/run-windows.sh
