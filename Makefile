# Katalix: `make run` starts the program, `make test` runs every test.
# Both install what is missing first (scripts/install-deps).

BUILD      ?= build
RELBUILD   ?= build-release
BENCHBUILD ?= build-bench
WINBUILD   ?= build-windows
FUZZBUILD  ?= build-fuzz
FUZZ_SECONDS ?= 60
SOAKBUILD  ?= build-soak
SOAK_SEED    ?= 1
SOAK_EVENTS  ?= 20000
SOAK_SECONDS ?= 0
SOAK_FAST    ?= 0
JOBS       ?= 2

# ccache keys on paths relative to the checkout, so another clone reuses the cache.
export CCACHE_BASEDIR   := $(CURDIR)
export CCACHE_NOHASHDIR := true
export CCACHE_SLOPPINESS := time_macros,include_file_mtime,include_file_ctime

CMAKE_FLAGS := -G Ninja -DCMAKE_BUILD_TYPE=Debug -DKATALIX_SANITIZE=ON \
  -DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache

.PHONY: all deps build build-release test run bench test-windows package fuzz soak format format-check clean

all: build

deps:
	@bash scripts/install-deps

$(BUILD)/build.ninja:
	cmake -S . -B $(BUILD) $(CMAKE_FLAGS)

build: deps $(BUILD)/build.ninja
	cmake --build $(BUILD) -j $(JOBS)

test: format-check build package
	cd $(BUILD) && ASAN_OPTIONS=detect_leaks=1 LSAN_OPTIONS=suppressions=$(CURDIR)/tests/lsan.supp:print_suppressions=0 ctest --output-on-failure -j $(JOBS) --timeout 600

# Users run an optimised build of its own, without sanitizers or tests.
RELEASE_FLAGS := -G Ninja -DCMAKE_BUILD_TYPE=Release -DKATALIX_TESTS=OFF \
  -DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache

$(RELBUILD)/build.ninja:
	cmake -S . -B $(RELBUILD) $(RELEASE_FLAGS)

build-release: deps $(RELBUILD)/build.ninja
	cmake --build $(RELBUILD) -j $(JOBS)

# The program runs from its program folder; the launcher starts the newest katalix1NN there.
run: build-release
	cd $(RELBUILD)/bin && $(CURDIR)/scripts/run-with-server katalix-server $(CURDIR)/$(RELBUILD)/demo-server . ./$$(if [ -x katalix1 ]; then echo katalix1; else echo katalix107; fi)

# Optional: the Windows launcher katalix1.exe, cross-built with mingw-w64 and tested under wine.
WIN_CMAKE_FLAGS := -G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_CXX_COMPILER_LAUNCHER=ccache \
  -DCMAKE_TOOLCHAIN_FILE=$(CURDIR)/launcher/windows/mingw-w64.cmake

test-windows: deps $(BUILD)/build.ninja
	@bash scripts/install-deps windows
	cmake -S launcher/windows -B $(WINBUILD) $(WIN_CMAKE_FLAGS)
	cmake --build $(WINBUILD) -j $(JOBS)
	cmake --build $(BUILD) -j $(JOBS) --target launcher_test
	KATALIX_WINDOWS_BUILD=$(CURDIR)/$(WINBUILD) $(BUILD)/tests/launcher/launcher_test --gtest_filter='Windows*'

bench: deps
	cmake -S . -B $(BENCHBUILD) -G Ninja -DCMAKE_BUILD_TYPE=Release -DKATALIX_TESTS=OFF -DKATALIX_BENCH=ON \
	  -DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache
	cmake --build $(BENCHBUILD) -j $(JOBS)
	@echo "benchmarks are in $(BENCHBUILD)/bench/"

# The Debian package, from the same optimised tree as `make run`.
package: build-release
	cd $(RELBUILD) && cpack -G DEB
	cp $(RELBUILD)/katalix_*.deb .

# Optional: installs the package into a fresh Debian 12 tree and takes it out again; the tree is
# made once with debootstrap and kept in INSTALL_CACHE (git-ignored, kept by `make clean`).
INSTALL_CACHE ?= .cache/test-install
.PHONY: test-install
test-install: package
	@bash scripts/install-deps install
	tests/package/test-install "$$(ls -t katalix_*.deb | head -1)" $(INSTALL_CACHE)

# Every libFuzzer target (clang, ASan/UBSan) for FUZZ_SECONDS each; see docs/fuzzing.md.
fuzz: deps
	@bash scripts/install-deps fuzz
	CC=clang-14 CXX=clang++-14 cmake -S . -B $(FUZZBUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
	  -DKATALIX_TESTS=OFF -DKATALIX_FUZZ=ON -DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache
	cmake --build $(FUZZBUILD) -j $(JOBS) --target fuzz
	FUZZ_SECONDS=$(FUZZ_SECONDS) tests/fuzz/run $(FUZZBUILD)

# Seeded random use of the whole program (see docs/soak.md): SOAK_EVENTS events per seed from
# SOAK_SEED (a number or a list "1,2,3"), and with SOAK_SECONDS the following seeds until the time is
# up. The sanitizer build by default (findings replay there); SOAK_FAST=1 uses an optimised tree.
SOAK_TREE = $(if $(filter 1,$(SOAK_FAST)),$(SOAKBUILD),$(BUILD))

$(SOAKBUILD)/build.ninja:
	cmake -S . -B $(SOAKBUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
	  -DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache

soak: deps $(BUILD)/build.ninja $(if $(filter 1,$(SOAK_FAST)),$(SOAKBUILD)/build.ninja)
	cmake --build $(SOAK_TREE) -j $(JOBS) --target katalix_soak
	ASAN_OPTIONS=detect_leaks=1 LSAN_OPTIONS=suppressions=$(CURDIR)/tests/lsan.supp:print_suppressions=0 \
	  $(SOAK_TREE)/tests/katalix_soak --seeds $(SOAK_SEED) --events $(SOAK_EVENTS) --seconds $(SOAK_SECONDS) \
	  --logs $(SOAK_TREE)/soak

# One style for every C and C++ source: the repository's .clang-format, applied by clang-format 14.
CLANG_FORMAT ?= clang-format-14
SOURCES = git ls-files -z '*.c' '*.cpp' '*.h'

format: deps
	$(SOURCES) | xargs -0 $(CLANG_FORMAT) -i

format-check: deps
	@$(SOURCES) | xargs -0 $(CLANG_FORMAT) --dry-run --Werror || \
	  { echo "Sources are not formatted: run 'make format'." >&2; exit 1; }

clean:
	rm -rf $(BUILD) $(RELBUILD) $(BENCHBUILD) $(FUZZBUILD) $(SOAKBUILD) katalix_*.deb
