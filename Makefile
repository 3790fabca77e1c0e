# The two commands of the README: `make example` and `make test`.
BUILD ?= build
JOBS ?= $(shell nproc)

.PHONY: all build configure program test example bench fuzz clean

all: build

configure:
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=Release >/dev/null

# Everything: the program and, when GoogleTest is installed, the tests.
build: configure
	cmake --build $(BUILD) -j $(JOBS)

# The program alone; it needs no GoogleTest.
program: configure
	cmake --build $(BUILD) -j $(JOBS) --target koral

# The tests need GoogleTest: without it, say so before building anything.
test: configure
	@test -f $(BUILD)/CTestTestfile.cmake || \
		{ echo "GoogleTest was not found when $(BUILD)/ was configured: install it (libgtest-dev) to run the tests"; exit 1; }
	cmake --build $(BUILD) -j $(JOBS)
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

example: program
	rm -rf $(BUILD)/example-run && mkdir -p $(BUILD)/example-run
	cp examples/containment/koral.input $(BUILD)/example-run/
	cd $(BUILD)/example-run && ../koral
	@echo "Results of the example model are in $(BUILD)/example-run/"

# Developer targets, each in its own build folder: the benchmarks (Release) and the
# fuzz targets (clang, libFuzzer with the address and undefined-behaviour sanitizers).
bench:
	cmake -S . -B build-bench -DCMAKE_BUILD_TYPE=Release -DKORAL_BENCH=ON >/dev/null
	cmake --build build-bench -j $(JOBS) --target koral_bench
	./build-bench/koral_bench

fuzz:
	cmake -S . -B build-fuzz -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=Release -DKORAL_FUZZ=ON >/dev/null
	cmake --build build-fuzz -j $(JOBS) --target koral_fuzz_model_build koral_fuzz_step_loop
	@echo "Fuzz targets: build-fuzz/koral_fuzz_model_build, build-fuzz/koral_fuzz_step_loop (fuzz/run runs them)"

clean:
	rm -rf $(BUILD) build-bench build-fuzz
