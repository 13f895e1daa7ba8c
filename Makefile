# make demo   builds incwrap and runs it on the bundled example
# make test   builds incwrap and runs every test
# make bench  measures a run against the bare file operations, and -r over growing trees (bench/README.md)
# make package builds the Debian package, $(BUILD)/incwrap_<version>_<arch>.deb
# make windows       cross-compiles build-windows/incwrap.exe and its zip
# make test-windows  runs the unit and end-to-end tests of it under wine

BUILD ?= build
CMAKE_FLAGS ?=
WINDOWS_BUILD ?= build-windows

.PHONY: all build demo test bench package deps clean windows windows-deps test-windows

all: build

build:
	cmake -S . -B $(BUILD) $(CMAKE_FLAGS)
	cmake --build $(BUILD) -j2

# The end-to-end tests fix the clock with faketime; bring it when it is missing.
deps:
	@command -v faketime >/dev/null || { apt-get update -qq && apt-get install -y -qq faketime; }
	@command -v groff >/dev/null || { apt-get update -qq && apt-get install -y -qq groff; }

demo: build
	rm -rf $(BUILD)/demo
	cp -r example $(BUILD)/demo
	cd $(BUILD)/demo && ../incwrap '*.c'
	@echo
	@echo "--- $(BUILD)/demo/termctl.c afterwards (the original is termctl.bak):"
	@tr -d '\r' < $(BUILD)/demo/termctl.c

test: deps build
	ctest --test-dir $(BUILD) --output-on-failure -j2

# Builds only what it measures; BENCH_ARGS=--quick for a short run.
bench:
	cmake -S . -B $(BUILD) $(CMAKE_FLAGS)
	cmake --build $(BUILD) -j2 --target incwrap incwrap_baseline incwrap_corpus
	@command -v strace >/dev/null && [ -x /usr/bin/time ] || { apt-get update -qq && apt-get install -y -qq strace time; }
	python3 bench/run.py $(BUILD) $(BENCH_ARGS)
	bench/tree_scaling.sh $(BUILD)/incwrap

# Needs dpkg-dev (dpkg-shlibdeps) and file.
package: build
	cd $(BUILD) && cpack -G DEB

# The Windows build: mingw-w64 to compile, wine to test.
windows-deps: deps
	@command -v x86_64-w64-mingw32-g++-posix >/dev/null && command -v wine >/dev/null || \
	  { apt-get update -qq && apt-get install -y -qq g++-mingw-w64-x86-64-posix wine wine64; }

windows: windows-deps
	cmake -S . -B $(WINDOWS_BUILD) -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake -DCMAKE_BUILD_TYPE=Release $(CMAKE_FLAGS)
	cmake --build $(WINDOWS_BUILD) -j2 --target incwrap windows_zip

# A program started through wine now and then ends at once with no output, a
# fault of wine's start-up: a failed test runs once more. The program's own
# faults fail both runs.
test-windows: windows
	cmake --build $(WINDOWS_BUILD) -j2
	tests/wine/session.sh $(WINDOWS_BUILD)/wineprefix \
	  ctest --test-dir $(WINDOWS_BUILD) --output-on-failure -j2 --repeat until-pass:2

clean:
	rm -rf $(BUILD) $(WINDOWS_BUILD)
