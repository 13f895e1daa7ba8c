# make demo   builds incwrap and runs it on the bundled example
# make test   builds incwrap and runs every test
# make bench  measures a run against the bare file operations, and -r over growing trees (bench/README.md)
# make package builds the Debian package, $(BUILD)/incwrap_<version>_<arch>.deb

BUILD ?= build
CMAKE_FLAGS ?=

.PHONY: all build demo test bench package deps clean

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

clean:
	rm -rf $(BUILD)
