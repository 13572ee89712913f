# The user's entry points. Every target installs what is missing first.
#   make test   one clang build with AddressSanitizer + UndefinedBehaviorSanitizer
#               that holds the tests and the libFuzzer targets: run every test,
#               then fuzz every parser of outside input for FUZZ_SMOKE_SECONDS
#   make run    build Release, start the main program
#   make bench  build the benchmarks in Release and run them
#   make tsan   build with ThreadSanitizer and run the tests
#   make fuzz   run each libFuzzer target of make test's build for FUZZ_SECONDS

JOBS  ?= $(shell nproc)
# make test ends with a short fuzzing run of every parser of outside input;
# make fuzz runs them longer. Targets run JOBS at a time.
FUZZ_SMOKE_SECONDS ?= 20
FUZZ_SECONDS ?= 300
CMAKE ?= cmake

# The check build: warnings are errors, and the libraries carry the fuzzers'
# coverage so the same build runs the tests and the fuzz targets. Built for
# its cost on a two-core CI machine: libraries and tests in unity batches, test code
# unoptimised, line tables only (sanitizer reports keep files and lines).
CHECK_DIR = build/test
CHECK_OPTIONS = -G Ninja -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG="-g1 -O1" -DCMAKE_C_FLAGS_DEBUG="-g1 -O1" \
    -DHALVANE_SANITIZE=ON -DHALVANE_FUZZ=ON -DHALVANE_WERROR=ON -DHALVANE_UNITY=ON \
    -DHALVANE_TEST_COMPILE_OPTIONS=-O0

.PHONY: all deps test test-configure run bench tsan fuzz fuzz-build clean

all: test

deps:
	@./scripts/install-deps.sh

# A build folder left by an older configuration (g++, no fuzzers) is made
# afresh: CMake keeps the compiler a folder was first configured with.
test-configure: deps
	@if [ -f $(CHECK_DIR)/CMakeCache.txt ] && ! grep -q '^HALVANE_FUZZ:BOOL=ON' $(CHECK_DIR)/CMakeCache.txt; then \
	    echo "$(CHECK_DIR) holds another configuration: configuring it afresh"; rm -rf $(CHECK_DIR); \
	fi
	@if [ ! -f $(CHECK_DIR)/build.ninja ]; then \
	    echo CC=clang CXX=clang++ $(CMAKE) -S . -B $(CHECK_DIR) $(CHECK_OPTIONS); \
	    CC=clang CXX=clang++ $(CMAKE) -S . -B $(CHECK_DIR) $(CHECK_OPTIONS); \
	fi

test: test-configure
	$(CMAKE) --build $(CHECK_DIR) -j $(JOBS)
	cd $(CHECK_DIR) && ctest --output-on-failure -j $(JOBS) --timeout 300
	./scripts/run-fuzzers.sh $(CHECK_DIR) $(FUZZ_SMOKE_SECONDS) $(JOBS)

build/release/build.ninja: | deps
	$(CMAKE) -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release -DHALVANE_TESTS=OFF -DHALVANE_BENCH=ON

run: deps build/release/build.ninja
	$(CMAKE) --build build/release -j $(JOBS)
	build/release/Halvane

bench: deps build/release/build.ninja
	$(CMAKE) --build build/release -j $(JOBS) --target halvane_bench halvane_network_bench halvane_engine_bench halvane_vsthost_bench halvane_x11_bench halvane_vst3host_bench halvane_script_bench halvane_lightwidget_bench halvane_controls_bench halvane_bindings_bench halvane_skinbindings_bench halvane_skincontrols_bench halvane_engine_jack_bench halvane_modelread_bench halvane_player_bench halvane_skinui_bench halvane_skinhost_bench halvane_hostedparamlistener_bench halvane_x11uncover_bench halvane_editor_uncover_bench halvane_idle_bench halvane_vst2editor_bench
	build/release/Bench/halvane_bench
	build/release/Bench/halvane_network_bench
	build/release/Bench/halvane_engine_bench
	build/release/Bench/halvane_vsthost_bench
	build/release/Bench/halvane_x11_bench
	build/release/Bench/halvane_vst3host_bench
	build/release/Bench/halvane_script_bench
	build/release/Bench/halvane_lightwidget_bench
	build/release/Bench/halvane_controls_bench
	build/release/Bench/halvane_bindings_bench
	build/release/Bench/halvane_skinbindings_bench
	build/release/Bench/halvane_skincontrols_bench
	build/release/Bench/halvane_engine_jack_bench
	build/release/Bench/halvane_modelread_bench
	build/release/Bench/halvane_player_bench
	build/release/Bench/halvane_skinui_bench
	build/release/Bench/halvane_skinhost_bench
	build/release/Bench/halvane_hostedparamlistener_bench
	build/release/Bench/halvane_x11uncover_bench
	build/release/Bench/halvane_editor_uncover_bench
	build/release/Bench/halvane_idle_bench
	build/release/Bench/halvane_vst2editor_bench

build/tsan/build.ninja: | deps
	$(CMAKE) -S . -B build/tsan -G Ninja -DCMAKE_BUILD_TYPE=Debug \
	    -DCMAKE_CXX_FLAGS_DEBUG="-g -O1" -DHALVANE_TSAN=ON -DHALVANE_WERROR=ON

tsan: deps build/tsan/build.ninja
	$(CMAKE) --build build/tsan -j $(JOBS)
	cd build/tsan && ctest --output-on-failure -j $(JOBS) --timeout 300

fuzz-build: test-configure
	$(CMAKE) --build $(CHECK_DIR) -j $(JOBS) --target halvane_fuzzers

fuzz: fuzz-build
	./scripts/run-fuzzers.sh $(CHECK_DIR) $(FUZZ_SECONDS) $(JOBS)

clean:
	rm -rf build
