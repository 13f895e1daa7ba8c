# make demo   builds incwrap and runs it on the bundled example
# make test   builds incwrap and runs every test
# make bench  measures a run against the bare file operations, a big folder, -r over growing trees, and the Windows
#             program's report against 1.0.0's under wine (bench/README.md)
# make package builds the Debian package, $(BUILD)/incwrap_<version>_<arch>.deb
# make uninstall  removes what `cmake --install $(BUILD)` installed, and incwrap's own folders
# make windows       cross-compiles build-windows/incwrap.exe and its zip
# make test-windows  runs the unit and end-to-end tests of it under wine
# make test-asan  runs every test against a clang build under ASan and UBSan
# make fuzz SECONDS=n  runs each fuzz target for n seconds

BUILD ?= build
CMAKE_FLAGS ?=
WINDOWS_BUILD ?= build-windows

.PHONY: all build demo test bench package deps clean windows windows-deps test-windows test-windows-deps test-asan fuzz uninstall

all: build

build:
	cmake -S . -B $(BUILD) $(CMAKE_FLAGS)
	cmake --build $(BUILD) -j2

# The end-to-end tests fix the clock with faketime; the fault tests set access
# lists and extended attributes with setfacl and setfattr; the case-folding
# test mounts a FUSE file system; the count of folder opens traces the
# program with strace. Bring them when missing.
deps:
	@command -v faketime >/dev/null || { apt-get update -qq && apt-get install -y -qq faketime; }
	@command -v groff >/dev/null || { apt-get update -qq && apt-get install -y -qq groff; }
	@command -v setfacl >/dev/null || { apt-get update -qq && apt-get install -y -qq acl; }
	@command -v setfattr >/dev/null || { apt-get update -qq && apt-get install -y -qq attr; }
	@pkg-config --exists fuse3 2>/dev/null || { apt-get update -qq && apt-get install -y -qq pkg-config fuse3 libfuse3-dev; }
	@command -v strace >/dev/null || { apt-get update -qq && apt-get install -y -qq strace; }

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
	python3 bench/big_folder.py $(BUILD) $(BENCH_ARGS)
	bench/tree_scaling.sh $(BUILD)/incwrap
	bench/windows_report.sh $(BUILD) $(WINDOWS_BUILD)

uninstall:
	cmake/uninstall.sh $(BUILD)/install_manifest.txt

# Needs dpkg-dev (dpkg-shlibdeps) and file.
package: build
	cd $(BUILD) && cpack -G DEB

# The Windows build: mingw-w64, and the GoogleTest sources that libgtest-dev
# ships (the cross build compiles them itself). Its tests also need wine,
# faketime and script.
windows-deps:
	@command -v x86_64-w64-mingw32-g++-posix >/dev/null && [ -f /usr/src/googletest/CMakeLists.txt ] || \
	  { apt-get update -qq && apt-get install -y -qq g++-mingw-w64-x86-64-posix libgtest-dev; }

test-windows-deps:
	@command -v wine >/dev/null && command -v faketime >/dev/null && command -v script >/dev/null || \
	  { apt-get update -qq && apt-get install -y -qq wine wine64 faketime bsdutils; }

windows: windows-deps
	cmake -S . -B $(WINDOWS_BUILD) -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake -DCMAKE_BUILD_TYPE=Release $(CMAKE_FLAGS)
	cmake --build $(WINDOWS_BUILD) -j2 --target incwrap windows_zip

# A program started through wine now and then ends at once with no output, a
# fault of wine's start-up: tests/wine/start.sh runs such a start once more,
# and no failing test.
test-windows: windows test-windows-deps
	cmake --build $(WINDOWS_BUILD) -j2
	tests/wine/session.sh $(WINDOWS_BUILD)/wineprefix \
	  ctest --test-dir $(WINDOWS_BUILD) --output-on-failure -j2

clean:
	rm -rf $(BUILD) $(WINDOWS_BUILD)

# Sanitizer reports end the program with status 86, which no test expects,
# so a report fails its test whatever status the test expects.
# allocator_release_to_os_interval_ms=-1: ASan's allocator and libfaketime
# deadlock otherwise. The preloaded libraries (faketime, the fault injector)
# come before the ASan runtime, hence verify_asan_link_order=0.
SANITIZE = -fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer
export ASAN_OPTIONS ?= exitcode=86:allocator_release_to_os_interval_ms=-1:verify_asan_link_order=0:detect_leaks=1:abort_on_error=0
export UBSAN_OPTIONS ?= halt_on_error=1:exitcode=86:print_stacktrace=1

test-asan: deps
	cmake -S . -B build-asan -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=Debug \
	  -DCMAKE_CXX_FLAGS="$(SANITIZE)" -DCMAKE_EXE_LINKER_FLAGS="$(SANITIZE)"
	cmake --build build-asan -j2
	ctest --test-dir build-asan --output-on-failure -j2

# libFuzzer targets in a clang build of their own; each runs SECONDS seconds
# after its seed corpus is replayed (SECONDS=0: replay only).
SECONDS ?= 60
fuzz:
	cmake -S . -B build-fuzz -DCMAKE_CXX_COMPILER=clang++ -DINCWRAP_FUZZ=ON
	cmake --build build-fuzz -j2 --target fuzz_all
	fuzz/run.sh build-fuzz $(SECONDS)
