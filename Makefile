# make demo   builds incwrap and runs it on the bundled example
# make test   builds incwrap and runs every test
# make bench  measures how a run grows with the number of files and directories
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

bench: build
	bench/scaling.sh $(BUILD)/incwrap
	bench/tree_scaling.sh $(BUILD)/incwrap

# Needs dpkg-dev (dpkg-shlibdeps) and file.
package: build
	cd $(BUILD) && cpack -G DEB

clean:
	rm -rf $(BUILD)
