# The user's entry points. Every target installs what is missing first.
#   make test   build with AddressSanitizer + UndefinedBehaviorSanitizer, run every test
#   make run    build Release, start the main program
#   make bench  build the benchmarks in Release and run them
#   make tsan   build with ThreadSanitizer and run the tests
#   make fuzz   build the libFuzzer targets with clang and run each FUZZ_SECONDS

JOBS  ?= $(shell nproc)
# make test ends with a short fuzzing run of every parser of outside input;
# make fuzz runs them longer.
FUZZ_SMOKE_SECONDS ?= 20
FUZZ_SECONDS ?= 300
CMAKE ?= cmake

.PHONY: all deps test run bench tsan fuzz fuzz-build clean

all: test

deps:
	@./scripts/install-deps.sh

build/test/build.ninja: | deps
	$(CMAKE) -S . -B build/test -G Ninja -DCMAKE_BUILD_TYPE=Debug \
	    -DCMAKE_CXX_FLAGS_DEBUG="-g -O1" -DHALVANE_SANITIZE=ON

test: deps build/test/build.ninja
	$(CMAKE) --build build/test -j $(JOBS)
	cd build/test && ctest --output-on-failure -j $(JOBS) --timeout 300
	$(MAKE) --no-print-directory fuzz FUZZ_SECONDS=$(FUZZ_SMOKE_SECONDS)

build/release/build.ninja: | deps
	$(CMAKE) -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release -DHALVANE_TESTS=OFF -DHALVANE_BENCH=ON

run: deps build/release/build.ninja
	$(CMAKE) --build build/release -j $(JOBS)
	@if [ -x build/release/Halvane ]; then \
	    build/release/Halvane; \
	else \
	    echo "Halvane: the framework libraries are built; the Halvane program itself is not written yet, so there is nothing to start."; \
	fi

bench: deps build/release/build.ninja
	$(CMAKE) --build build/release -j $(JOBS) --target halvane_bench
	build/release/Bench/halvane_bench

build/tsan/build.ninja: | deps
	$(CMAKE) -S . -B build/tsan -G Ninja -DCMAKE_BUILD_TYPE=Debug \
	    -DCMAKE_CXX_FLAGS_DEBUG="-g -O1" -DHALVANE_TSAN=ON

tsan: deps build/tsan/build.ninja
	$(CMAKE) --build build/tsan -j $(JOBS)
	cd build/tsan && ctest --output-on-failure -j $(JOBS) --timeout 300

build/fuzz/build.ninja: | deps
	CC=clang CXX=clang++ $(CMAKE) -S . -B build/fuzz -G Ninja -DCMAKE_BUILD_TYPE=Debug \
	    -DCMAKE_CXX_FLAGS_DEBUG="-g -O1" -DHALVANE_FUZZ=ON -DHALVANE_TESTS=OFF

fuzz-build: deps build/fuzz/build.ninja
	$(CMAKE) --build build/fuzz -j $(JOBS) --target halvane_fuzzers

fuzz: fuzz-build
	./scripts/run-fuzzers.sh build/fuzz $(FUZZ_SECONDS)

clean:
	rm -rf build
