# The two commands of the README: `make example` and `make test`.
BUILD ?= build
JOBS ?= $(shell nproc)

.PHONY: all build test example clean

all: build

build:
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=Release >/dev/null
	cmake --build $(BUILD) -j $(JOBS)

test: build
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

example: build
	rm -rf $(BUILD)/example-run && mkdir -p $(BUILD)/example-run
	cp examples/containment/koral.input $(BUILD)/example-run/
	cd $(BUILD)/example-run && ../koral
	@echo "Results of the example model are in $(BUILD)/example-run/"

clean:
	rm -rf $(BUILD)
