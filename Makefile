# The two commands of the README: `make example` and `make test`.
BUILD ?= build
JOBS ?= $(shell nproc)

.PHONY: all build configure program test example clean

all: build

configure:
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=Release >/dev/null

# Everything: the program and, when GoogleTest is installed, the tests.
build: configure
	cmake --build $(BUILD) -j $(JOBS)

# The program alone; it needs no GoogleTest.
program: configure
	cmake --build $(BUILD) -j $(JOBS) --target koral

test: build
	@test -f $(BUILD)/CTestTestfile.cmake || \
		{ echo "GoogleTest was not found when $(BUILD)/ was configured: install it (libgtest-dev) to run the tests"; exit 1; }
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

example: program
	rm -rf $(BUILD)/example-run && mkdir -p $(BUILD)/example-run
	cp examples/containment/koral.input $(BUILD)/example-run/
	cd $(BUILD)/example-run && ../koral
	@echo "Results of the example model are in $(BUILD)/example-run/"

clean:
	rm -rf $(BUILD)
